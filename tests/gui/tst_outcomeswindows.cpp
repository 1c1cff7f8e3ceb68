// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The outcomes in the windows, on real ./info.db files: the record editor's outcome, the viewer's column,
// filter and context menu entries, and the 统计 window with its chart, table and exports.
#include "gui/editrecord.h"
#include "gui/statswindow.h"
#include "gui/view.h"
#include "records/outcomes.h"
#include "records/store.h"

#include "formtest.h"
#include "recordstest.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

using records::castingtable::Result;

namespace {

// 山水蒙 line 4 (用克体) twice and 地天泰 line 1 (体生用) twice.
const QList<QVariantList> kRows = {
    {"蒙一", "问", "验", "2019/3/17 9:5", "7", "6", "4"},
    {"蒙二", "问", "验", "2019/3/18 9:5", "7", "6", "4"},
    {"泰一", "问", "验", "2019/3/19 9:5", "8", "1", "1"},
    {"泰二", "问", "验", "2019/3/20 9:5", "8", "1", "1"},
};

void giveOutcome(qint64 rowid, Result result, const QDate &date = QDate())
{
    records::Store store(kDatabase);
    QString error;
    records::castingtable::Outcome o;
    o.result = result;
    o.date = date;
    if (!store.open(records::Store::Access::ReadWrite, &error) || !records::setOutcome(store, rowid, o, &error))
        qFatal("outcome: %s", qPrintable(error));
}

View *openView()
{
    auto *v = new View;
    if (!showActive(*v))
        qFatal("the viewer did not become active");
    return v;
}

QAction *action(QWidget *w, const char *name)
{
    auto *a = w->findChild<QAction *>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// The result column of every row the viewer shows.
QStringList resultsShown(View *v)
{
    auto *table = child<QTableView>(v, "tableView");
    QAbstractItemModel *m = table->model();
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    QStringList values;
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->index(r, 0).data().toString() + QLatin1Char(':') + m->index(r, 8).data().toString();
    return values;
}

} // namespace

class TestOutcomesWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewerShowsAndFiltersOutcome_data();
    void viewerShowsAndFiltersOutcome();
    void contextMenuSetsResult();
    void editorSavesOutcome();
    void statisticsWindow();

private:
    std::unique_ptr<WorkFolder> work;
};

void TestOutcomesWindows::init()
{
    records::Store::setBusyTimeout(kTestBusyTimeout);
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
    seed(kRows);
}

void TestOutcomesWindows::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    work.reset();
}

void TestOutcomesWindows::viewerShowsAndFiltersOutcome_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("all") << QStringLiteral("全部结果") << QStringList{"蒙一:吉", "蒙二:", "泰一:凶", "泰二:"};
    QTest::newRow("吉") << QStringLiteral("吉") << QStringList{"蒙一:吉"};
    QTest::newRow("平") << QStringLiteral("平") << QStringList{};
    QTest::newRow("not known") << QStringLiteral("未知") << QStringList{"蒙二:", "泰二:"};
}

void TestOutcomesWindows::viewerShowsAndFiltersOutcome()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    giveOutcome(1, Result::Good);
    giveOutcome(3, Result::Bad);
    QPointer<View> v = openView();
    auto *table = child<QTableView>(v, "tableView");
    QCOMPARE(table->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("结果"));
    QVERIFY(!table->isColumnHidden(8));
    auto *box = child<QComboBox>(v, "comboBox_result");
    box->setCurrentIndex(box->findText(filter));
    QCOMPARE(resultsShown(v), rows);
    // Sorted by a column, the filter holds.
    table->sortByColumn(0, Qt::DescendingOrder);
    QStringList sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(resultsShown(v), sorted);
}

void TestOutcomesWindows::contextMenuSetsResult()
{
    giveOutcome(2, Result::Good, QDate(2019, 4, 1));
    QPointer<View> v = openView();
    clickCell(child<QTableView>(v, "tableView"), 1, 0);
    action(v, "action_resultBad")->trigger();
    QCOMPARE(resultsShown(v).at(1), QStringLiteral("蒙二:凶"));
    // The date given before stays; the row's texts in info are untouched.
    QCOMPARE(query(QStringLiteral("select result, result_date from zorvin_castings")),
             (QList<QStringList>{{"凶", "2019-04-01"}}));
    QCOMPARE(query(kAllColumns).at(1), (QStringList{"蒙二", "问", "验", "2019/3/18 9:5", "7", "6", "4"}));
    action(v, "action_resultUnknown")->trigger();
    QCOMPARE(resultsShown(v).at(1), QStringLiteral("蒙二:"));
}

void TestOutcomesWindows::editorSavesOutcome()
{
    QPointer<View> v = openView();
    clickCell(child<QTableView>(v, "tableView"), 2, 0);
    action(v, "action_edit")->trigger();
    EditRecord *e = visibleTopLevel<EditRecord>();
    QVERIFY(e);
    auto *result = child<QComboBox>(e, "comboBox_outcomeResult");
    QCOMPARE(result->currentText(), QStringLiteral("未知"));
    // The outcome's row lies between the texts and the buttons.
    QVERIFY(child<QWidget>(e, "widget_outcome")->geometry().top()
            > child<QWidget>(e, "plainTextEdit_after")->geometry().bottom());
    QVERIFY(child<QWidget>(e, "widget_outcome")->geometry().bottom()
            < child<QWidget>(e, "pushButton_save")->geometry().top());
    result->setCurrentIndex(result->findText(QStringLiteral("平")));
    child<QCheckBox>(e, "checkBox_outcomeDate")->setChecked(true);
    child<QDateEdit>(e, "dateEdit_outcome")->setDate(QDate(2019, 5, 6));
    child<QLineEdit>(e, "lineEdit_outcomeNote")->setText(QStringLiteral("半成"));
    press(e, "pushButton_save");
    settle();
    QVERIFY(!visibleTopLevel<EditRecord>());
    QCOMPARE(query(QStringLiteral("select result, result_date, result_note from zorvin_castings")),
             (QList<QStringList>{{"平", "2019-05-06", "半成"}}));
    QCOMPARE(resultsShown(v).at(2), QStringLiteral("泰一:平"));
    // Opened again, the editor shows what was kept.
    action(v, "action_edit")->trigger();
    e = visibleTopLevel<EditRecord>();
    QVERIFY(e);
    QCOMPARE(child<QComboBox>(e, "comboBox_outcomeResult")->currentText(), QStringLiteral("平"));
    QCOMPARE(child<QDateEdit>(e, "dateEdit_outcome")->date(), QDate(2019, 5, 6));
    QCOMPARE(child<QLineEdit>(e, "lineEdit_outcomeNote")->text(), QStringLiteral("半成"));
}

void TestOutcomesWindows::statisticsWindow()
{
    giveOutcome(1, Result::Bad);
    giveOutcome(2, Result::Bad);
    giveOutcome(3, Result::Good);
    giveOutcome(4, Result::Even);
    QPointer<View> v = openView();
    action(v, "action_stats")->trigger();
    StatsWindow *s = visibleTopLevel<StatsWindow>();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("Korvale梅花-统计"));
    QVERIFY(child<QLabel>(s, "label_summary")->text().startsWith(QStringLiteral("共 4 个结果：吉 1，平 1，凶 2。")));
    auto *table = child<QTableWidget>(s, "tableWidget_stats");
    // By 用 to 体: only the two relations with outcomes, in the fixed order.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("体生用"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("用克体"));
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("2 · 100%（34%–100%）"));
    QVERIFY(child<QLabel>(s, "label_test")->text().contains(QStringLiteral("Fisher 精确检验")));
    auto *chart = child<QtCharts::QChartView>(s, "chartView")->chart();
    auto *bars = qobject_cast<QtCharts::QBarSeries *>(chart->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 3);
    QCOMPARE(bars->barSets().at(2)->at(1), 100.0); // 凶 of 用克体
    // An interval is drawn over each bar.
    int lines = 0;
    for (QGraphicsItem *item : chart->childItems())
        lines += qgraphicsitem_cast<QGraphicsLineItem *>(item) != nullptr;
    QCOMPARE(lines, 6);

    auto *by = child<QComboBox>(s, "comboBox_by");
    by->setCurrentIndex(by->findText(QStringLiteral("所占")));
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(child<QLabel>(s, "label_test")->text().contains(QStringLiteral("另有 4 个结果没有记下此项")));

    QString error;
    QVERIFY2(s->savePng(QStringLiteral("stats.png"), &error), qPrintable(error));
    QImage picture(QStringLiteral("stats.png"));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), child<QWidget>(s, "chartView")->width() * 2);
    QVERIFY2(s->saveCsv(QStringLiteral("stats.csv"), &error), qPrintable(error));
    QFile csv(QStringLiteral("stats.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines_ = csv.readAll().split('\n');
    QVERIFY(lines_.first().startsWith("\xEF\xBB\xBFtable,row,total,good"));
    QVERIFY(lines_.contains("yong,用克体,2,0,0,0,0.6576197725,0,0,0,0.6576197725,2,1,0.3423802275,1,fisher_exact,0.3333333333\r"));
}

QTEST_MAIN(TestOutcomesWindows)
#include "tst_outcomeswindows.moc"
