// The save dialog: completeness check, the insert into ./info.db and its error reporting.
#include "save.h"
#include "ui_save.h"

#include "schema.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

Save::Save(int shang, int xia, int dong, const QString &name, const QString &question, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Save)
    , shang(shang)
    , xia(xia)
    , dong(dong)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(365, 230);

    ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
    ui->lineEdit_title->setText(name + QString::number(dong));
    ui->plainTextEdit_what->setPlainText(question);
}

Save::~Save()
{
    delete ui;
}

void Save::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(QStringLiteral("://1.jpg")));
}

void Save::on_pushButton_save_clicked()
{
    // Blanks count as filled: only fields with no characters at all are refused.
    if (ui->lineEdit_title->text().isEmpty() || ui->plainTextEdit_what->toPlainText().isEmpty()
        || ui->plainTextEdit_after->toPlainText().isEmpty()) {
        QMessageBox::warning(this, tr("请补充信息:"), tr("请将信息补充完整!"), QMessageBox::Ok);
        return;
    }

    QString error;
    if (!store(&error)) {
        // The dialog stays open with everything as typed, so the user can retry or cancel.
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
        return;
    }
    close();
}

void Save::on_pushButton_cancel_clicked()
{
    close();
}

bool Save::store(QString *error)
{
    qDebug().noquote() << QSqlDatabase::drivers().join(QLatin1Char(' '));

    // Registering under the default name replaces whatever a previous save or viewer left there.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(schema::databaseFile);
    if (!db.open()) {
        *error = db.lastError().text();
        qDebug().noquote() << "数据库打开失败!" << *error;
        return false;
    }

    bool stored = false;
    {
        // Fails once the table exists, which is the normal case; a real fault shows up in the insert.
        QSqlQuery create(db);
        create.exec(schema::createInfo);

        QSqlQuery insert(db);
        if (insert.prepare(schema::insertInfo)) {
            insert.addBindValue(ui->lineEdit_title->text());
            insert.addBindValue(ui->plainTextEdit_what->toPlainText());
            insert.addBindValue(ui->plainTextEdit_after->toPlainText());
            insert.addBindValue(schema::castingTime(ui->dateTimeEdit->dateTime()));
            insert.addBindValue(QString::number(shang));
            insert.addBindValue(QString::number(xia));
            insert.addBindValue(QString::number(dong));
            stored = insert.exec();
        }
        if (!stored) {
            *error = insert.lastError().text();
            qDebug().noquote() << "数据库写入失败!" << *error;
        }
    }
    db.close();
    return stored;
}
