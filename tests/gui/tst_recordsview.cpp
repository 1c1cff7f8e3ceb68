// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer's filter, sort, edit, delete, export and import on real ./info.db files, including
// the answers to its question boxes and file dialogs and the faults that must change nothing.
#include "gui/editrecord.h"
#include "records/recordsmodel.h"
#include "records/store.h"
#include "gui/view.h"

#include "formtest.h"
#include "recordstest.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QList<QVariantList> kRows = {
    {"天地否1", "问财运", "应验", "2019/3/17 9:5", "1", "8", "1"},
    {"' or 1=1 --", "q", "n", "2019/3/18 10:0", "2", "7", "2"},
    {"100%_done", "q", "n", "2019/3/19 11:0", "3", "6", "3"},
    {"ABC", "含 abc", "x", "2019/3/20 12:0", "4", "5", "4"},
};

enum class Fault { ReadOnlyFile, Locked };

// The viewer, shown and active, so that its shortcuts fire.
View *openView()
{
    auto *v = new View;
    if (!showActive(*v))
        qFatal("the viewer did not become active");
    return v;
}

QTableView *tableOf(QWidget *v)
{
    return child<QTableView>(v, "tableView");
}

// Column `column` (0–6) of every row the table shows, fetching them all.
QStringList shown(QTableView *table, int column)
{
    QAbstractItemModel *m = table->model();
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    QStringList values;
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->index(r, column).data().toString();
    return values;
}

QAction *action(QWidget *v, const char *name)
{
    auto *a = v->findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

void clickHeader(QTableView *table, int section)
{
    QHeaderView *h = table->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

// The rows of the fault tests: the fault, and part of the driver's text that the user is shown.
void faultRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << "readonly database";
    QTest::newRow("locked by another program") << Fault::Locked << "database is locked";
}

// A viewer on ./info.db with a fault in place: the file made read-only before the viewer opens it
// (SQLite then opens it read-only), or a lock another connection takes once it is open.
struct FaultyViewer
{
    // False when this process writes read-only files anyway.
    bool open(Fault fault)
    {
        if (fault == Fault::ReadOnlyFile && !makeReadOnly(permissions))
            return false;
        view = openView();
        if (fault == Fault::Locked)
            locker.reset(new Locker);
        return true;
    }

    QScopedPointer<PermissionsApply> permissions;
    QScopedPointer<Locker> locker;
    QPointer<View> view;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestRecordsView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuAndFilterField();
    void filter_data();
    void filter();
    void filteredRowHandsBackItsCasting();
    void sortByHeader();
    void opensWithoutReadingEveryRow();
    void openViewerHoldsNoRead_data();
    void openViewerHoldsNoRead();
    void editUpdatesRowAtOnce();
    void editKeepsARecordWhoseRowidIsMinusOne();
    void editFromMenuAndIncompleteRefused();
    void editFaultKeepsTyping_data();
    void editFaultKeepsTyping();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteKeyInFilterEditsText();
    void deleteFaultKeepsRow_data();
    void deleteFaultKeepsRow();
    void exportThenImportIntoEmptyFolder();
    void importRefusedChangesNothing_data();
    void importRefusedChangesNothing();
    void cancelledDialogsDoNothing();

private:
    std::unique_ptr<WorkFolder> work;
};

void TestRecordsView::init()
{
    // A lock held by the test's other connection fails a change after this wait, not the user's 5 s.
    records::Store::setBusyTimeout(kTestBusyTimeout);
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
}

void TestRecordsView::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<View *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    work.reset();
}

void TestRecordsView::menuAndFilterField()
{
    seed(kRows);
    QPointer<View> v = openView();
    auto *filter = child<QLineEdit>(v, "lineEdit_filter");
    QCOMPARE(filter->placeholderText(), QStringLiteral("筛选：名称、问事、占测"));
    QVERIFY(filter->geometry().bottom() < tableOf(v)->geometry().top());
    QTableView *table = tableOf(v);
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (QAction *a : table->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"编辑…", "删除", "", "导出 CSV…", "导出 JSON…", "导入 JSON…"}));
    QCOMPARE(action(v, "action_edit")->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(action(v, "action_delete")->shortcut(), QKeySequence(Qt::Key_Delete));
    // Seven columns as before; the rowid behind them stays hidden.
    QVERIFY(table->isColumnHidden(7));
    for (int c = 0; c < 7; ++c)
        QVERIFY(!table->isColumnHidden(c));
}

void TestRecordsView::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("empty shows all") << "" << QStringList{"天地否1", "' or 1=1 --", "100%_done", "ABC"};
    QTest::newRow("SQL-looking text finds itself") << "' or 1=1 --" << QStringList{"' or 1=1 --"};
    QTest::newRow("LIKE wildcards find themselves") << "%_" << QStringList{"100%_done"};
    QTest::newRow("ASCII letters in any case, in 名称 and 问事") << "abc" << QStringList{"ABC"};
    QTest::newRow("in 占测") << "应验" << QStringList{"天地否1"};
    QTest::newRow("nothing") << "无" << QStringList{};
}

void TestRecordsView::filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    QPointer<View> v = openView();
    auto *filter = child<QLineEdit>(v, "lineEdit_filter");
    filter->setFocus();
    type(filter, QStringLiteral("无此"));
    QCOMPARE(shown(tableOf(v), 0), QStringList{});
    filter->clear();
    type(filter, text);
    QCOMPARE(shown(tableOf(v), 0), titles);
    filter->clear();
    QCOMPARE(shown(tableOf(v), 0).size(), kRows.size());
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsView::filteredRowHandsBackItsCasting()
{
    seed(kRows);
    QPointer<View> v = openView();
    child<QLineEdit>(v, "lineEdit_filter")->setText(QStringLiteral("%_"));
    QSignalSpy spy(v.data(), &View::selectRow);
    clickCell(tableOf(v), 0, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{3, 6, 3}));
}

void TestRecordsView::sortByHeader()
{
    seed(kRows);
    QPointer<View> v = openView();
    QTableView *table = tableOf(v);
    const QStringList stored = {"天地否1", "' or 1=1 --", "100%_done", "ABC"};
    QCOMPARE(shown(table, 0), stored);
    QVERIFY(table->isSortingEnabled());

    // 本卦下 holds 8, 7, 6, 5: sorting by it reverses the stored order, and back.
    clickHeader(table, 5);
    const QStringList ascending = {"ABC", "100%_done", "' or 1=1 --", "天地否1"};
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    const bool up = table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 5);
    QCOMPARE(shown(table, 0), up ? ascending : reversed);
    clickHeader(table, 5);
    QCOMPARE(shown(table, 0), up ? reversed : ascending);

    // A filter keeps the order; the click still hands back the row under it.
    child<QLineEdit>(v, "lineEdit_filter")->setText(QStringLiteral("1"));
    const QStringList filtered = {"天地否1", "' or 1=1 --", "100%_done"}; // 本卦下 8, 7, 6
    QCOMPARE(shown(table, 0), up ? filtered : QStringList(filtered.rbegin(), filtered.rend()));
    QSignalSpy spy(v.data(), &View::selectRow);
    clickCell(table, 0, 0);
    QCOMPARE(spy.at(0), up ? (QList<QVariant>{1, 8, 1}) : (QList<QVariant>{3, 6, 3}));
}

void TestRecordsView::opensWithoutReadingEveryRow()
{
    QList<QVariantList> many;
    for (int i = 0; i < 3000; ++i)
        many << QVariantList{QStringLiteral("t%1").arg(i), "q", "n", "2019/3/17 9:5", "1", "8", "1"};
    seed(many);
    QPointer<View> v = openView();
    QAbstractItemModel *m = tableOf(v)->model();
    // Fetched in chunks as the table needs them, not all at once.
    QVERIFY2(m->rowCount() < 1000, qPrintable(QString::number(m->rowCount())));
    QVERIFY(m->canFetchMore(QModelIndex()));
    tableOf(v)->scrollToBottom();
    QVERIFY(m->rowCount() > 255);
    QCOMPARE(shown(tableOf(v), 0).size(), 3000);
    QCOMPARE(shown(tableOf(v), 0).last(), QStringLiteral("t2999"));
}

void TestRecordsView::openViewerHoldsNoRead_data()
{
    QTest::addColumn<int>("header"); // the column clicked to sort by, or -1 for stored order
    QTest::newRow("stored order") << -1;
    QTest::newRow("sorted by 名称") << 0;
}

void TestRecordsView::openViewerHoldsNoRead()
{
    QList<QVariantList> many;
    for (int i = 0; i < 3000; ++i)
        many << QVariantList{QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), "q", "n", "2019/3/17 9:5", "1", "8", "1"};
    seed(many);
    QFETCH(int, header);
    QPointer<View> v = openView();
    if (header >= 0)
        clickHeader(tableOf(v), header);
    QAbstractItemModel *m = tableOf(v)->model();
    QVERIFY(m->canFetchMore(QModelIndex()));

    // The viewer shows the first rows and waits for the user: another program saves meanwhile,
    // within the test's short wait.
    records::Store other;
    QString error;
    QVERIFY(other.open(records::Store::Access::ReadWrite, &error));
    QVERIFY2(other.append({{"t9999", "q", "n", "2019/3/17 9:5", qlonglong(1), qlonglong(8), qlonglong(1)}}, &error),
             qPrintable(error));

    // Scrolled on, it goes on where it was; in stored order the new row comes last.
    const QStringList titles = shown(tableOf(v), 0);
    if (header < 0) {
        QCOMPARE(titles.size(), 3001);
        QCOMPARE(titles.first(), QStringLiteral("t0000"));
        QCOMPARE(titles.last(), QStringLiteral("t9999"));
    } else {
        // The order was read when the header was clicked; the new row is in the next reading.
        const bool up = tableOf(v)->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        QCOMPARE(titles.size(), 3000);
        QCOMPARE(titles.first(), up ? QStringLiteral("t0000") : QStringLiteral("t2999"));
    }
}

void TestRecordsView::editUpdatesRowAtOnce()
{
    // The row to edit holds a real in 问事, which the edit leaves as it is.
    seed({kRows.at(0), {"水风井3", 3.5, "待验", "2020/1/1 0:0", "6", "5", "3"}, kRows.at(2)});
    QPointer<View> v = openView();
    QTableView *table = tableOf(v);
    clickCell(table, 1, 0);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    QTRY_VERIFY(visibleTopLevel<EditRecord>());
    EditRecord *e = visibleTopLevel<EditRecord>();
    QCOMPARE(e->windowTitle(), QStringLiteral("Korvale梅花-编辑记录"));
    QCOMPARE(e->windowModality(), Qt::ApplicationModal);
    // The editor has no moment to change: no dateTimeEdit.
    RecordFields fields = recordFields(e);
    QCOMPARE(fields, (RecordFields{QStringLiteral("水风井3"), QStringLiteral("3.5"), QStringLiteral("待验"), {}}));
    QCOMPARE(child<QLabel>(e, "label_casting")->text(), QStringLiteral("本卦上 6  本卦下 5  动爻 3  2020/1/1 0:0"));

    fields.outcome = QStringLiteral("三日后应验\n'财'");
    fillRecord(e, fields);
    BoxAnswer answer;
    press(e, "pushButton_save");
    QCOMPARE(answer.count(), 0);
    QTRY_VERIFY(!visibleTopLevel<EditRecord>());
    QCOMPARE(shown(table, 2), (QStringList{"应验", "三日后应验\n'财'", "n"}));
    QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList{table->model()->index(1, 0)});
    QCOMPARE(query(kExactColumns).at(1),
             (QStringList{"text '水风井3'", "real 3.5", "text '三日后应验\n''财'''", "text '2020/1/1 0:0'", "integer 6",
                          "integer 5", "integer 3"}));
    QCOMPARE(query(kAllColumns).at(0), (QStringList{"天地否1", "问财运", "应验", "2019/3/17 9:5", "1", "8", "1"}));
}

void TestRecordsView::editKeepsARecordWhoseRowidIsMinusOne()
{
    // -1 is a rowid like any other (another program may write one): the edited record stays selected
    // where sorting moves it, not whatever row now stands where it stood.
    seed({{"a", "q", "n", "t", "1", "8", "1"}, {"b", "q", "n", "t", "2", "7", "2"}});
    execute({QStringLiteral("update info set rowid = -1 where 名称 = 'b'")});
    QPointer<View> v = openView();
    QTableView *table = tableOf(v);
    clickHeader(table, 0);
    if (table->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        clickHeader(table, 0);
    QCOMPARE(shown(table, 0), (QStringList{"a", "b"}));
    clickCell(table, 1, 0);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    QTRY_VERIFY(visibleTopLevel<EditRecord>());
    EditRecord *e = visibleTopLevel<EditRecord>();
    RecordFields fields = recordFields(e);
    fields.title = QStringLiteral("0"); // sorts before "a" now
    fillRecord(e, fields);
    press(e, "pushButton_save");
    QTRY_VERIFY(!visibleTopLevel<EditRecord>());
    QCOMPARE(shown(table, 0), (QStringList{"0", "a"}));
    QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList{table->model()->index(0, 0)});
}

void TestRecordsView::editFromMenuAndIncompleteRefused()
{
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    QPointer<View> v = openView();
    // Nothing selected: nothing to edit.
    action(v, "action_edit")->trigger();
    QVERIFY(!visibleTopLevel<EditRecord>());

    clickCell(tableOf(v), 3, 2);
    action(v, "action_edit")->trigger();
    EditRecord *e = visibleTopLevel<EditRecord>();
    QVERIFY(e);
    RecordFields fields = recordFields(e);
    QCOMPARE(fields, (RecordFields{QStringLiteral("ABC"), QStringLiteral("含 abc"), QStringLiteral("x"), {}}));
    fields.title.clear();
    fillRecord(e, fields);
    {
        BoxAnswer answer;
        press(e, "pushButton_save");
        QCOMPARE(answer.titles, QStringList{"请补充信息:"});
        QCOMPARE(answer.texts, QStringList{"请将信息补充完整!"});
    }
    QVERIFY(e->isVisible());
    QCOMPARE(recordFields(e), fields);
    press(e, "pushButton_cancel");
    QTRY_VERIFY(!visibleTopLevel<EditRecord>());
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsView::editFaultKeepsTyping_data()
{
    faultRows();
}

void TestRecordsView::editFaultKeepsTyping()
{
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    FaultyViewer faulty;
    if (!faulty.open(fault))
        SKIP_WITHOUT_READ_ONLY("this process writes read-only files anyway");
    QPointer<View> v = faulty.view;

    clickCell(tableOf(v), 0, 0);
    action(v, "action_edit")->trigger();
    QPointer<EditRecord> e = visibleTopLevel<EditRecord>();
    QVERIFY(e);
    const RecordFields typed = {QStringLiteral("改过的名称"), QStringLiteral("问财运"), QStringLiteral("新的占验\n第二行"), {}};
    fillRecord(e, typed);
    {
        BoxAnswer answer;
        press(e, "pushButton_save");
        QCOMPARE(answer.titles, QStringList{"错误!"});
        QVERIFY2(answer.texts.value(0).contains(error), qPrintable(answer.texts.value(0)));
    }
    QVERIFY(!e.isNull());
    QVERIFY(e->isVisible());
    QCOMPARE(recordFields(e), typed);
    QCOMPARE(shown(tableOf(v), 0).at(0), QStringLiteral("天地否1"));
    QCOMPARE(fileBytes(kDatabase), before);

    // The lock goes away; the same dialog saves what was typed.
    if (fault == Fault::Locked) {
        faulty.locker.reset();
        BoxAnswer answer;
        press(e, "pushButton_save");
        QCOMPARE(answer.count(), 0);
        QTRY_VERIFY(e.isNull() || !e->isVisible());
        QCOMPARE(shown(tableOf(v), 0).at(0), QStringLiteral("改过的名称"));
        QCOMPARE(query(kAllColumns).at(0),
                 (QStringList{"改过的名称", "问财运", "新的占验\n第二行", "2019/3/17 9:5", "1", "8", "1"}));
    }
}

void TestRecordsView::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("key"); // the Delete key, else the menu entry
    QTest::addColumn<bool>("yes");
    QTest::newRow("Delete key, answered No") << true << false;
    QTest::newRow("Delete key, answered Yes") << true << true;
    QTest::newRow("menu entry, answered No") << false << false;
    QTest::newRow("menu entry, answered Yes") << false << true;
}

void TestRecordsView::deleteAsksFirst()
{
    QFETCH(bool, key);
    QFETCH(bool, yes);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    QPointer<View> v = openView();
    QTableView *table = tableOf(v);
    clickCell(table, 1, 0);
    {
        BoxAnswer answer(yes ? QMessageBox::Yes : QMessageBox::No);
        if (key) {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Delete);
        } else {
            action(v, "action_delete")->trigger();
        }
        QCOMPARE(answer.titles, QStringList{"删除记录"});
        QVERIFY2(answer.texts.at(0).contains(QStringLiteral("' or 1=1 --")), qPrintable(answer.texts.at(0)));
        QCOMPARE(answer.buttons.at(0), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(answer.defaults.at(0), QMessageBox::No);
    }
    if (!yes) {
        QCOMPARE(shown(table, 0).size(), kRows.size());
        QCOMPARE(fileBytes(kDatabase), before);
        return;
    }
    QCOMPARE(shown(table, 0), (QStringList{"天地否1", "100%_done", "ABC"}));
    // The row that took its place is selected, ready for the next Delete.
    QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList{table->model()->index(1, 0)});
    QCOMPARE(query(QStringLiteral("select rowid, 名称 from info order by rowid")),
             (QList<QStringList>{{"1", "天地否1"}, {"3", "100%_done"}, {"4", "ABC"}}));
}

void TestRecordsView::deleteKeyInFilterEditsText()
{
    seed(kRows);
    QPointer<View> v = openView();
    clickCell(tableOf(v), 0, 0);
    auto *filter = child<QLineEdit>(v, "lineEdit_filter");
    filter->setFocus();
    type(filter, QStringLiteral("天地"));
    filter->setCursorPosition(0);
    BoxAnswer answer;
    QTest::keyClick(filter, Qt::Key_Delete);
    QCOMPARE(filter->text(), QStringLiteral("地"));
    settle();
    QCOMPARE(answer.count(), 0);
    QCOMPARE(query(kAllColumns).size(), kRows.size());
}

void TestRecordsView::deleteFaultKeepsRow_data()
{
    faultRows();
}

void TestRecordsView::deleteFaultKeepsRow()
{
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    FaultyViewer faulty;
    if (!faulty.open(fault))
        SKIP_WITHOUT_READ_ONLY("this process writes read-only files anyway");
    QPointer<View> v = faulty.view;

    QTableView *table = tableOf(v);
    clickCell(table, 2, 0);
    BoxAnswer answer(QMessageBox::Yes);
    action(v, "action_delete")->trigger();
    QCOMPARE(answer.titles, (QStringList{"删除记录", "错误!"}));
    QVERIFY2(answer.texts.at(1).contains(error), qPrintable(answer.texts.at(1)));
    QCOMPARE(shown(table, 0), (QStringList{"天地否1", "' or 1=1 --", "100%_done", "ABC"}));
    QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList{table->model()->index(2, 0)});
    faulty.locker.reset();
    faulty.permissions.reset();
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsView::exportThenImportIntoEmptyFolder()
{
    seed({kRows.at(0), {"=SUM(A1)", "tab\t\"引号\"", "🌸\r\n", "2019/3/18 10:0", "2", "7", "2"},
          {"12345678901234567", 2.5, QVariant(), "", "3", "6", "3"}});
    const QList<QStringList> exact = query(kExactColumns);
    const QList<QStringList> bytes = query(kBytesColumns);
    QTemporaryDir elsewhere;
    const QString csv = QDir(elsewhere.path()).filePath(QStringLiteral("book.csv"));
    const QString json = QDir(elsewhere.path()).filePath(QStringLiteral("book.json"));
    {
        QPointer<View> v = openView();
        FileDialogAnswer files(csv);
        action(v, "action_exportCsv")->trigger();
        QCOMPARE(files.modes, QList<QFileDialog::AcceptMode>{QFileDialog::AcceptSave});
        v->close();
    }
    QCOMPARE(fileBytes(csv), QByteArray("\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\n"
                                        "天地否1,问财运,应验,2019/3/17 9:5,1,8,1\r\n"
                                        "=SUM(A1),\"tab\t\"\"引号\"\"\",\"🌸\r\n\",2019/3/18 10:0,2,7,2\r\n"
                                        "12345678901234567,2.5,,\"\",3,6,3\r\n"));
    {
        QPointer<View> v = openView();
        FileDialogAnswer files(json);
        action(v, "action_exportJson")->trigger();
        QCOMPARE(files.count(), 1);
        v->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An empty folder: the viewer starts without a table, the import creates it.
    QTemporaryDir empty;
    QVERIFY(QDir::setCurrent(empty.path()));
    QPointer<View> v = openView();
    QCOMPARE(tableOf(v)->model()->rowCount(), 0);
    {
        FileDialogAnswer files(json);
        BoxAnswer answer;
        action(v, "action_importJson")->trigger();
        QCOMPARE(files.modes, QList<QFileDialog::AcceptMode>{QFileDialog::AcceptOpen});
        QCOMPARE(answer.count(), 0);
    }
    QCOMPARE(shown(tableOf(v), 0), (QStringList{"天地否1", "=SUM(A1)", "12345678901234567"}));
    QVERIFY(tableOf(v)->isColumnHidden(7));
    QCOMPARE(query(kExactColumns), exact);
    QCOMPARE(query(kBytesColumns), bytes);
    QCOMPARE(query(QStringLiteral("select sql from sqlite_master")),
             (QList<QStringList>{{"CREATE TABLE" + schema::createInfo.mid(12)}}));
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QDir::setCurrent(work->path()));
}

void TestRecordsView::importRefusedChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QByteArray record = R"({"名称":"a","问事":"q","占测":"n","占测时间":"t","本卦上":1,"本卦下":8,"动爻":1})";
    QTest::newRow("not JSON") << QByteArray("名称,问事\n")
                              << "not a JSON array of records: line 1, column 1: syntax error while parsing value - "
                                 "invalid literal; last read: '\uFFFD'";
    QTest::newRow("not an array") << QByteArray("{}")
                                  << "not a JSON array of records: line 1, column 1: expected an array, found an object";
    QTest::newRow("missing column")
        << "[" + record + "," + QByteArray(record).replace(",\"动爻\":1", "") + "]" << "record 2: missing field 动爻";
    QTest::newRow("trigram outside 1-8") << "[" + QByteArray(record).replace("\"本卦上\":1", "\"本卦上\":9") + "]"
                                         << "record 1, field 本卦上: must be a whole number from 1 to 8, found 9";
    QTest::newRow("moving line outside 1-6") << "[" + record + "," + QByteArray(record).replace("\"动爻\":1", "\"动爻\":0") + "]"
                                             << "record 2, field 动爻: must be a whole number from 1 to 6, found 0";
}

void TestRecordsView::importRefusedChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    QTemporaryDir elsewhere;
    const QString path = QDir(elsewhere.path()).filePath(QStringLiteral("in.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();

    QPointer<View> v = openView();
    FileDialogAnswer files(path);
    BoxAnswer answer;
    action(v, "action_importJson")->trigger();
    QCOMPARE(answer.titles, QStringList{"错误!"});
    QCOMPARE(answer.texts, QStringList{error});
    QCOMPARE(shown(tableOf(v), 0).size(), kRows.size());
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsView::cancelledDialogsDoNothing()
{
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    QPointer<View> v = openView();
    FileDialogAnswer files{QString()};
    BoxAnswer answer;
    action(v, "action_exportCsv")->trigger();
    action(v, "action_exportJson")->trigger();
    action(v, "action_importJson")->trigger();
    QCOMPARE(files.count(), 3);
    QCOMPARE(answer.count(), 0);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"info.db"});
    QCOMPARE(fileBytes(kDatabase), before);
}

ZORVIN_WINDOW_TEST_MAIN(TestRecordsView)
#include "tst_recordsview.moc"
