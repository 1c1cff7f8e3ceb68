// The records viewer: opens ./info.db, shows table info read-only and reports clicked rows.
#include "view.h"
#include "ui_view.h"

#include "schema.h"

#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTimer>

View::View(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::View)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    // Registering under the default name replaces whatever a previous save or viewer left there.
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(schema::databaseFile);
    if (!db.open()) {
        const QString error = db.lastError().text();
        qDebug().noquote() << "数据库打开失败!" << error;
        // An empty table alone would read as "no records"; say why, once the window is up.
        QTimer::singleShot(0, this, [this, error] { QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok); });
        return;
    }

    // A database without table info (nothing saved yet) leaves the model without columns: an empty view.
    model = new QSqlTableModel(ui->tableView, db);
    model->setTable(schema::infoTable);
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (!model->select()) {
        // No table yet is the normal empty state; a file that SQLite cannot read at all (not a
        // database, damaged) would look the same, so ask the schema itself and report that.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const QString error = probe.lastError().text();
            qDebug().noquote() << "数据库读取失败!" << error;
            QTimer::singleShot(0, this, [this, error] { QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok); });
        }
    }

    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->tableView->setModel(model);

    // clicked, not currentChanged: moving the selection with the keyboard hands nothing back.
    connect(ui->tableView, &QAbstractItemView::clicked, this, &View::handBack);
}

View::~View()
{
    delete ui;
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(QStringLiteral("://1.jpg")));
}

void View::handBack(const QModelIndex &index)
{
    const int row = index.row();
    emit selectRow(wholeNumber(row, schema::columnUpper), wholeNumber(row, schema::columnLower),
                   wholeNumber(row, schema::columnMoving));
}

int View::wholeNumber(int row, const QString &column) const
{
    // Through the display text, so that a stored 3.5 gives 0 rather than a rounded 4.
    const QString text = model->index(row, model->fieldIndex(column)).data(Qt::DisplayRole).toString();
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}
