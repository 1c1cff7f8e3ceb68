// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog and the records viewer against real ./info.db files, alone and from the main window.
#include "gui/gua.h"
#include "gui/save.h"
#include "records/schema.h"
#include "records/store.h"
#include "gui/view.h"
#include "gui/widget.h"

#include "formtest.h"
#include "recordstest.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QDateTime kMoment(QDate(2019, 3, 17), QTime(9, 5, 30));

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveDialogStartsFromCasting();
    void firstSaveCreatesFileAndTable();
    void storedExactly_data();
    void storedExactly();
    void sameCastingTwiceGivesTwoRows();
    void incompleteRefused_data();
    void incompleteRefused();
    void cancelWritesNothing();
    void saveFaultKeepsEverything_data();
    void saveFaultKeepsEverything();

    void viewerEmptyDatabase();
    void viewerListsRowsAndHandsBackClickedRow();
    void viewerIgnoresKeyboardAndDoubleClick();
    void viewerOpenFailureTold_data();
    void viewerOpenFailureTold();
    void newSaveShowsInNextViewer();
    void windowsPaintBackground_data();
    void windowsPaintBackground();

    void mainWindowSaveShortcut();
    void mainWindowShowsPickedRecord();

private:
    QTemporaryDir *dir = nullptr;
    QString previousDir;
};

void TestRecords::init()
{
    // A lock held by the test's other connection fails a change after this wait, not the user's 5 s.
    records::Store::setBusyTimeout(kTestBusyTimeout);
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void TestRecords::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Save *>(w) || qobject_cast<View *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    QDir::setCurrent(previousDir);
    chmod(qPrintable(dir->path()), 0700);
    delete dir;
    dir = nullptr;
}

void TestRecords::saveDialogStartsFromCasting()
{
    QPointer<Save> s = new Save(5, 1, 3, QStringLiteral("天风姤"), QStringLiteral("问出行"));
    const QDateTime before = QDateTime::currentDateTime();
    s->show();
    QCOMPARE(s->windowTitle(), QStringLiteral("Korvale梅花-保存"));
    QCOMPARE(s->size(), QSize(365, 230));
    QCOMPARE(s->minimumSize(), s->maximumSize());
    QCOMPARE(s->windowModality(), Qt::ApplicationModal);
    QVERIFY(s->isWindow());
    const RecordFields shown = recordFields(s);
    QCOMPARE(shown.title, QStringLiteral("天风姤3"));
    QCOMPARE(shown.question, QStringLiteral("问出行"));
    QVERIFY(shown.outcome.isEmpty());
    QVERIFY(qAbs(shown.moment.secsTo(before)) < 60);
}

void TestRecords::firstSaveCreatesFileAndTable()
{
    QVERIFY(!QFile::exists(kDatabase));
    QPointer<Save> s = new Save(1, 8, 1, QStringLiteral("天地否"), QStringLiteral("问事"));
    s->show();
    fillRecord(s, {QStringLiteral("天地否1"), QStringLiteral("问事"), QStringLiteral("应"), kMoment});
    BoxAnswer answer;
    press(s, "pushButton_save");
    QCOMPARE(answer.count(), 0);
    QVERIFY(!s->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.isNull());

    QVERIFY(QFile::exists(kDatabase));
    // SQLite keeps the statement as written, apart from the leading keywords, which it capitalises.
    const QString created = query(QStringLiteral("select sql from sqlite_master where name = 'info'")).value(0).value(0);
    QCOMPARE(created, "CREATE TABLE" + schema::createInfo.mid(QStringLiteral("create table").size()));
    QCOMPARE(query(kAllColumns),
             (QList<QStringList>{{"天地否1", "问事", "应", "2019/3/17 9:5", "1", "8", "1"}}));
}

void TestRecords::storedExactly_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("types"); // of 名称, 问事, 占测

    const QStringList texts = {"text", "text", "text"};
    QTest::newRow("worked example") << "天风姤3" << "问财运" << "应验" << kMoment << "2019/3/17 9:5" << texts;
    QTest::newRow("midnight") << "t" << "q" << "n" << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << "2020/1/1 0:0"
                              << texts;
    QTest::newRow("last minute of a year") << "t" << "q" << "n" << QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59))
                                           << "2019/12/31 23:59" << texts;
    QTest::newRow("one blank each is filled") << " " << " " << " " << kMoment << "2019/3/17 9:5" << texts;
    QTest::newRow("quotes and SQL") << "it's" << "say \"hi\"" << "'); drop table info; --" << kMoment
                                    << "2019/3/17 9:5" << texts;
    QTest::newRow("newlines and emoji") << "梅🌸" << "第一行\n第二行\n" << "🙂\n\n" << kMoment << "2019/3/17 9:5"
                                        << texts;
    // Integer affinity: texts that read as numbers are stored as numbers.
    QTest::newRow("numbers typed as texts") << "12" << "3.5" << "-7" << kMoment << "2019/3/17 9:5"
                                            << QStringList{"integer", "real", "integer"};
}

void TestRecords::storedExactly()
{
    QFETCH(QString, title);
    QFETCH(QString, what);
    QFETCH(QString, after);
    QFETCH(QDateTime, moment);
    QFETCH(QString, time);
    QFETCH(QStringList, types);

    QPointer<Save> s = new Save(6, 5, 3, QStringLiteral("水风井"), QString());
    s->show();
    fillRecord(s, {title, what, after, moment});
    BoxAnswer answer;
    press(s, "pushButton_save");
    QCOMPARE(answer.count(), 0);
    QVERIFY(!s->isVisible());

    QCOMPARE(query(kAllColumns), (QList<QStringList>{{title, what, after, time, "6", "5", "3"}}));
    QCOMPARE(query(QStringLiteral("select typeof(名称), typeof(问事), typeof(占测), typeof(占测时间), "
                                  "typeof(本卦上), typeof(本卦下), typeof(动爻) from info")),
             (QList<QStringList>{types + QStringList{"text", "integer", "integer", "integer"}}));
}

void TestRecords::sameCastingTwiceGivesTwoRows()
{
    for (int i = 0; i < 2; ++i) {
        QPointer<Save> s = new Save(2, 4, 6, QStringLiteral("泽雷随"), QStringLiteral("问"));
        s->show();
        fillRecord(s, {QStringLiteral("泽雷随6"), QStringLiteral("问"), QStringLiteral("验"), kMoment});
        press(s, "pushButton_save");
        QVERIFY(!s->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QStringList row = {"泽雷随6", "问", "验", "2019/3/17 9:5", "2", "4", "6"};
    QCOMPARE(query(kAllColumns), (QList<QStringList>{row, row}));
}

void TestRecords::incompleteRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("after");
    QTest::newRow("no title") << "" << "q" << "n";
    QTest::newRow("no question") << "t" << "" << "n";
    QTest::newRow("no note") << "t" << "q" << "";
}

void TestRecords::incompleteRefused()
{
    QFETCH(QString, title);
    QFETCH(QString, what);
    QFETCH(QString, after);
    QPointer<Save> s = new Save(1, 1, 1, QStringLiteral("乾为天"), QString());
    s->show();
    const RecordFields typed = {title, what, after, kMoment};
    fillRecord(s, typed);
    BoxAnswer answer;
    press(s, "pushButton_save");
    QCOMPARE(answer.titles, QStringList{"请补充信息:"});
    QCOMPARE(answer.texts, QStringList{"请将信息补充完整!"});
    QVERIFY(s->isVisible());
    QCOMPARE(recordFields(s), typed);
    QVERIFY(!QFile::exists(kDatabase));
}

void TestRecords::cancelWritesNothing()
{
    seed({{"old", "q", "n", "2019/3/17 9:5", "1", "2", "3"}});
    const QByteArray before = fileBytes(kDatabase);
    QPointer<Save> s = new Save(1, 1, 1, QStringLiteral("乾为天"), QStringLiteral("问"));
    s->show();
    fillRecord(s, {QStringLiteral("t"), QStringLiteral("q"), QStringLiteral("n"), kMoment});
    press(s, "pushButton_cancel");
    QVERIFY(!s->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.isNull());
    QCOMPARE(fileBytes(kDatabase), before);
}

enum class Fault { ReadOnlyFile, FolderNoFile, FolderWithFile, NotADatabase, OtherShape, Locked, FolderNamedInfoDb };
Q_DECLARE_METATYPE(Fault)

void TestRecords::saveFaultKeepsEverything_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");    // part of the driver's text that the user is shown
    QTest::addColumn<bool>("retryStores"); // once the fault is gone, a second press stores the row

    QTest::newRow("read-only database file") << Fault::ReadOnlyFile << "readonly database" << true;
    QTest::newRow("folder cannot be written, no database yet") << Fault::FolderNoFile << "unable to open" << true;
    // SQLite cannot make its journal beside the file and treats the database as read-only.
    QTest::newRow("folder cannot be written, database there") << Fault::FolderWithFile << "readonly database" << true;
    QTest::newRow("file that is not a database") << Fault::NotADatabase << "not a database" << false;
    QTest::newRow("table info of another shape") << Fault::OtherShape << "table info lacks the records' columns" << false;
    QTest::newRow("locked by another connection") << Fault::Locked << "locked" << true;
    QTest::newRow("info.db is a folder") << Fault::FolderNamedInfoDb << "a folder, not a database file" << false;
}

void TestRecords::saveFaultKeepsEverything()
{
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    QFETCH(bool, retryStores);

    const QStringList oldRow = {"旧", "q", "n", "2018/1/2 3:4", "1", "2", "3"};
    const QVariantList oldValues(oldRow.cbegin(), oldRow.cend());
    const QString folder = QDir::currentPath();
    QScopedPointer<PermissionsApply> permissions;
    switch (fault) {
    case Fault::ReadOnlyFile:
        seed({oldValues});
        QFile::setPermissions(kDatabase, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        permissions.reset(new PermissionsApply);
        if (canWrite(kDatabase))
            SKIP_WITHOUT_READ_ONLY("this process writes read-only files anyway");
        break;
    case Fault::FolderWithFile:
        seed({oldValues});
        Q_FALLTHROUGH();
    case Fault::FolderNoFile:
        QVERIFY(chmod(qPrintable(folder), 0555) == 0);
        permissions.reset(new PermissionsApply);
        if (canWrite(folder))
            SKIP_WITHOUT_READ_ONLY("this process writes into read-only folders anyway");
        break;
    case Fault::NotADatabase: {
        QFile f(kDatabase);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("名称,问事\nthis is a plain text file, not a database\n");
        break;
    }
    case Fault::OtherShape: {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shape"));
            db.setDatabaseName(QDir::current().filePath(kDatabase));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("create table info(title text, body text)")));
            QVERIFY(q.exec(QStringLiteral("insert into info values('kept', 'as it was')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shape"));
        break;
    }
    case Fault::Locked:
        seed({oldValues});
        break;
    case Fault::FolderNamedInfoDb:
        QVERIFY(QDir().mkdir(kDatabase));
        break;
    }

    // Another connection that holds the write lock for the whole first press.
    QScopedPointer<Locker> locker;
    if (fault == Fault::Locked)
        locker.reset(new Locker);

    const bool hadFile = QFileInfo(kDatabase).isFile();
    const QByteArray before = fileBytes(kDatabase);

    QPointer<Save> s = new Save(1, 8, 1, QStringLiteral("天地否"), QString());
    s->show();
    const RecordFields typed = {QStringLiteral("我的标题"), QStringLiteral("问:\n'两行'"), QStringLiteral("占验 \"x\""),
                                kMoment};
    fillRecord(s, typed);
    {
        BoxAnswer answer;
        press(s, "pushButton_save");
        QCOMPARE(answer.titles, QStringList{"错误!"});
        QVERIFY2(answer.texts.value(0).contains(error), qPrintable(answer.texts.value(0)));
    }
    // The dialog is still there with everything as typed.
    QVERIFY(!s.isNull());
    QVERIFY(s->isVisible());
    QCOMPARE(recordFields(s), typed);
    // Nothing on disk changed.
    QCOMPARE(QFileInfo(kDatabase).isFile(), hadFile);
    QCOMPARE(fileBytes(kDatabase), before);

    // The fault goes away; the user tries again or gives up.
    permissions.reset();
    chmod(qPrintable(folder), 0700);
    QFile::setPermissions(kDatabase, QFile::ReadOwner | QFile::WriteOwner);
    locker.reset();

    const QStringList stored = {"我的标题", "问:\n'两行'", "占验 \"x\"", "2019/3/17 9:5", "1", "8", "1"};
    if (retryStores) {
        BoxAnswer answer;
        press(s, "pushButton_save");
        QCOMPARE(answer.count(), 0);
        QVERIFY(!s->isVisible());
        QList<QStringList> expected;
        if (hadFile)
            expected << oldRow;
        expected << stored;
        QCOMPARE(query(kAllColumns), expected);
    } else {
        press(s, "pushButton_cancel");
        QVERIFY(!s->isVisible());
        QCOMPARE(fileBytes(kDatabase), before);
    }
}

void TestRecords::viewerEmptyDatabase()
{
    BoxAnswer answer;
    QPointer<View> v = new View;
    v->show();
    QCOMPARE(v->windowTitle(), QStringLiteral("Korvale梅花-查看记录"));
    QCOMPARE(v->size(), QSize(469, 333));
    QVERIFY(v->minimumSize() != v->maximumSize());
    QCOMPARE(v->windowModality(), Qt::ApplicationModal);
    auto *table = child<QTableView>(v, "tableView");
    QVERIFY(table->model());
    QCOMPARE(table->model()->rowCount(), 0);
    settle(); // a read error would be told once the window is up
    QCOMPARE(answer.count(), 0); // no records is not an error
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(v.isNull());
}

void TestRecords::viewerListsRowsAndHandsBackClickedRow()
{
    const QList<QVariantList> rows = {
        {"天地否1", "问一", "验一", "2019/3/17 9:5", "1", "8", "1"},
        {"水风井3", "问二", "验二", "2020/1/1 0:0", "6", "5", "3"},
        // Damaged by hand: a real number, a word and nothing at all.
        {"坏", "问三", "验三", "2021/2/3 4:5", 3.5, "x", QVariant()},
        {"大", "问四", "验四", "2021/2/3 4:5", "99999999999", "-2", "7"},
    };
    seed(rows);

    QPointer<View> v = new View;
    v->show();
    auto *table = child<QTableView>(v, "tableView");
    QAbstractItemModel *model = table->model();
    QCOMPARE(model->rowCount(), rows.size());
    const QStringList headers = {"名称", "问事", "占测", "占测时间", "本卦上", "本卦下", "动爻"};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers.at(c));
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(model->index(r, 0).data().toString(), rows.at(r).at(0).toString());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);

    // Any cell of a row hands back that row's three numbers; 0 for what is not a whole number.
    const QList<QList<int>> expected = {{1, 8, 1}, {6, 5, 3}, {0, 0, 0}, {0, -2, 7}};
    QSignalSpy spy(v, &View::selectRow);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c : {0, 3, 6}) {
            clickCell(table, r, c);
            QCOMPARE(spy.count(), 1);
            const QList<QVariant> args = spy.takeFirst();
            QCOMPARE((QList<int>{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt()}), expected.at(r));
            QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList{model->index(r, 0)});
        }
    }
    QVERIFY(v->isVisible());
}

void TestRecords::viewerIgnoresKeyboardAndDoubleClick()
{
    seed({{"甲", "q", "n", "2019/3/17 9:5", "1", "8", "1"}, {"乙", "q", "n", "2019/3/17 9:5", "2", "7", "2"}});
    const QByteArray before = fileBytes(kDatabase);
    QPointer<View> v = new View;
    v->show();
    auto *table = child<QTableView>(v, "tableView");
    QSignalSpy spy(v, &View::selectRow);
    clickCell(table, 0, 0);
    QCOMPARE(spy.count(), 1);

    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), 0);
    QCOMPARE(spy.count(), 1);

    // The double-click event that follows a click opens no editor and hands back nothing more.
    const QModelIndex cell = table->model()->index(1, 0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!table->indexWidget(cell));
    QVERIFY(table->findChildren<QLineEdit *>().isEmpty());
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecords::viewerOpenFailureTold_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("info.db is a folder") << "folder" << "a folder, not a database file";
    QTest::newRow("folder cannot be written") << "read-only folder" << "unable to open";
    QTest::newRow("file that is not a database") << "not a database" << "not a database";
}

void TestRecords::viewerOpenFailureTold()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QScopedPointer<PermissionsApply> permissions;
    if (fault == "folder") {
        QVERIFY(QDir().mkdir(kDatabase));
    } else if (fault == "read-only folder") {
        QVERIFY(chmod(qPrintable(QDir::currentPath()), 0555) == 0);
        permissions.reset(new PermissionsApply);
        if (canWrite(QDir::currentPath()))
            SKIP_WITHOUT_READ_ONLY("this process writes into read-only folders anyway");
    } else {
        QFile f(kDatabase);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("名称,问事\nthis is a plain text file, not a database\n");
    }
    const QByteArray before = fault == "not a database" ? fileBytes(kDatabase) : QByteArray();

    BoxAnswer answer;
    QPointer<View> v = new View;
    v->show();
    QTRY_COMPARE(answer.count(), 1);
    QCOMPARE(answer.titles, QStringList{"错误!"});
    QVERIFY2(answer.texts.at(0).contains(error), qPrintable(answer.texts.at(0)));
    QVERIFY(!v.isNull());
    QVERIFY(v->isVisible());
    const QAbstractItemModel *model = child<QTableView>(v, "tableView")->model();
    QVERIFY(!model || model->rowCount() == 0);
    if (fault == "not a database")
        QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecords::newSaveShowsInNextViewer()
{
    seed({{"旧", "q", "n", "2019/3/17 9:5", "1", "8", "1"}});
    QPointer<View> first = new View;
    first->show();
    QCOMPARE(child<QTableView>(first, "tableView")->model()->rowCount(), 1);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Save *s = new Save(4, 3, 2, QStringLiteral("雷火丰"), QStringLiteral("新"));
    s->show();
    fillRecord(s, {QStringLiteral("雷火丰2"), QStringLiteral("新"), QStringLiteral("验"), kMoment});
    press(s, "pushButton_save");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QPointer<View> second = new View;
    second->show();
    QAbstractItemModel *model = child<QTableView>(second, "tableView")->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("雷火丰2"));
    QCOMPARE(model->index(1, 4).data().toInt(), 4);
}

void TestRecords::windowsPaintBackground_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::newRow("save dialog") << false;
    QTest::newRow("records viewer") << true;
}

void TestRecords::windowsPaintBackground()
{
    QFETCH(bool, viewer);
    QWidget *w = viewer ? static_cast<QWidget *>(new View) : new Save(1, 8, 1, QStringLiteral("天地否"), QString());
    w->resize(w->size()); // the viewer may be resized; the picture follows the window's size
    const QImage picture = QImage(QStringLiteral("://1.jpg"));
    QVERIFY(!picture.isNull());
    // The corners lie in the layout's margin, where only the background shows.
    const QImage shot = w->grab().toImage();
    const QPoint corners[] = {{1, 1}, {w->width() - 2, w->height() - 2}};
    for (const QPoint &p : corners) {
        const QColor got = shot.pixelColor(p);
        const QColor want = picture.pixelColor(p.x() * picture.width() / w->width(),
                                               p.y() * picture.height() / w->height());
        QVERIFY2(qAbs(got.red() - want.red()) < 24 && qAbs(got.green() - want.green()) < 24
                     && qAbs(got.blue() - want.blue()) < 24,
                 qPrintable(QString("%1 vs %2").arg(got.name(), want.name())));
    }
    w->close();
}

void TestRecords::mainWindowSaveShortcut()
{
    Widget w;
    QVERIFY(showActive(w));

    // Nothing cast yet: Ctrl+S does nothing.
    QSignalSpy pressed(child<QPushButton>(&w, "pushButton_save"), &QPushButton::clicked);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(pressed.count(), 1); // the click's slot has run: a dialog would be open now
    QVERIFY(!visibleTopLevel<Save>());

    w.showRecord(1, 8, 1);
    child<QLineEdit>(&w, "lineEdit_what")->setText(QStringLiteral("问'财运'"));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(visibleTopLevel<Save>());
    Save *s = visibleTopLevel<Save>();
    RecordFields fields = recordFields(s);
    QCOMPARE(fields.title, QStringLiteral("天地否1"));
    QCOMPARE(fields.question, QStringLiteral("问'财运'"));
    QVERIFY(!s->parentWidget());

    fields.outcome = QStringLiteral("应");
    fields.moment = kMoment;
    fillRecord(s, fields);
    press(s, "pushButton_save");
    QCOMPARE(query(kAllColumns), (QList<QStringList>{{"天地否1", "问'财运'", "应", "2019/3/17 9:5", "1", "8", "1"}}));
}

void TestRecords::mainWindowShowsPickedRecord()
{
    seed({{"天地否1", "q", "n", "2019/3/17 9:5", "1", "8", "1"}, {"雷火丰2", "q", "n", "2019/3/17 9:5", "4", "3", "2"}});
    Widget w;
    w.show();
    press(&w, "pushButton_view");
    View *v = visibleTopLevel<View>();
    QVERIFY(v);
    auto *table = child<QTableView>(v, "tableView");

    clickCell(table, 0, 2);
    QCOMPARE(child<QLabel>(&w, "label_benName")->text(), QStringLiteral("本:天地否"));
    QCOMPARE((QList<int>{w.shang, w.xia, w.dong}), (QList<int>{1, 8, 1}));
    QCOMPARE(child<Gua>(&w, "label_ben")->movingLine, 1);

    // Keyboard moves and the double-click event leave the main window as it is.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                       table->visualRect(table->model()->index(1, 0)).center());
    QCOMPARE((QList<int>{w.shang, w.xia, w.dong}), (QList<int>{1, 8, 1}));

    clickCell(table, 1, 5);
    QCOMPARE((QList<int>{w.shang, w.xia, w.dong}), (QList<int>{4, 3, 2}));
    QVERIFY(child<QLabel>(&w, "label_benName")->text().startsWith(QStringLiteral("本:")));
    QVERIFY(v->isVisible());

    // The connection ends with the viewer.
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.findChildren<View *>().size(), 0);
}

ZORVIN_WINDOW_TEST_MAIN(TestRecords)
#include "tst_records.moc"
