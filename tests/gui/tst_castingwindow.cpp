// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting window of the book's methods, through object names: opened by F7 and the main window's
// context menu; every page casts, the main window shows the casting as a picked record (so Ctrl+S saves
// it as any casting, the same seven columns) and the reading window follows; the 端法 picker over the
// book's lists; and wrong input that is said in the window and changes nothing.
#include "gui/castingwindow.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "gui/widget.h"

#include "formtest.h"
#include "recordstest.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <optional>

Q_DECLARE_METATYPE(std::function<void(CastingWindow *)>)
Q_DECLARE_METATYPE(casting::Casting)

namespace {

using Fill = std::function<void(CastingWindow *)>;

void choosePage(CastingWindow *c, const char *page)
{
    auto *tabs = child<QTabWidget>(c, "tabWidget_methods");
    tabs->setCurrentWidget(child<QWidget>(c, page));
}

void setSpin(CastingWindow *c, const char *name, int value)
{
    child<QSpinBox>(c, name)->setValue(value);
}

void setCombo(CastingWindow *c, const char *name, int index)
{
    child<QComboBox>(c, name)->setCurrentIndex(index);
}

// The hour as a branch alone (1 子 … 12 亥), or as a typed moment.
void hourBranch(CastingWindow *c, int branch)
{
    child<QRadioButton>(c, "radioButton_hourBranch")->setChecked(true);
    setCombo(c, "comboBox_hourBranch", branch - 1);
}

void hourMoment(CastingWindow *c, const QString &moment)
{
    child<QRadioButton>(c, "radioButton_hourMoment")->setChecked(true);
    child<QLineEdit>(c, "lineEdit_moment")->setText(moment);
}

QString message(CastingWindow *c)
{
    return child<QLabel>(c, "label_message")->text();
}

// The visible items of the object list.
QStringList visibleObjects(CastingWindow *c)
{
    auto *list = child<QListWidget>(c, "listWidget_objects");
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->isHidden())
            items << list->item(i)->text();
    return items;
}

QMenu *openContextMenu(Widget &w)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), w.mapToGlobal(QPoint(300, 300)));
    QApplication::sendEvent(&w, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

class TestCastingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensByF7AndTheMenu();
    void pages_data();
    void pages();
    void savedAsAnyCasting();
    void objectPicker();
    void wrongInput_data();
    void wrongInput();
    void lunarPageHasItsOwnHour();
    void closingTheMainWindowEndsTheProgram();

private:
    QTemporaryDir workDir;
    std::optional<MessageLog> quiet;
};

void TestCastingWindow::initTestCase()
{
    // Ctrl+S writes ./info.db: keep it in a folder of the test's own.
    QVERIFY(QDir::setCurrent(workDir.path()));
    qRegisterMetaType<casting::Casting>(); // for the signal spies
}

void TestCastingWindow::init()
{
    quiet.emplace();
}

void TestCastingWindow::cleanup()
{
    quiet.reset();
    for (QWidget *top : QApplication::topLevelWidgets())
        top->close();
    settle();
}

void TestCastingWindow::opensByF7AndTheMenu()
{
    Widget w;
    QVERIFY(showActive(w));
    QVERIFY(!w.castingWindow());
    QTest::keyClick(child<QLineEdit>(w, "lineEdit_what"), Qt::Key_F7);
    CastingWindow *c = w.castingWindow();
    QVERIFY(c);
    QTRY_VERIFY(c->isVisible());
    QCOMPARE(c->objectName(), QString("Casting"));
    QCOMPARE(c->windowTitle(), QString("Korvale梅花-起卦"));
    QVERIFY(c->isWindow());
    QCOMPARE(c->windowModality(), Qt::NonModal);
    QCOMPARE(child<QPushButton>(c, "pushButton_cast")->text(), QString("起卦"));
    QStringList tabs;
    for (int i = 0; i < child<QTabWidget>(c, "tabWidget_methods")->count(); ++i)
        tabs << child<QTabWidget>(c, "tabWidget_methods")->widget(i)->objectName();
    QCOMPARE(tabs, (QStringList{"page_count", "page_sound", "page_counts", "page_object", "page_zhangChi",
                                "page_chiCun", "page_lunar", "page_words", "page_lines"}));

    // The context menu's entry after the records' (before 语言) opens the same window; the main window
    // keeps its size and title.
    c->close();
    const QString title = w.windowTitle();
    QVERIFY(showActive(w));
    QMenu *menu = openContextMenu(w);
    QVERIFY(menu);
    QAction *more = menu->actions().value(menu->actions().size() - 3); // then a separator and 语言
    QCOMPARE(more->text(), QString("更多起卦…\tF7"));
    more->trigger();
    menu->close();
    QCOMPARE(w.castingWindow(), c);
    QTRY_VERIFY(c->isVisible());
    QCOMPARE(w.size(), QSize(765, 350));
    QCOMPARE(w.windowTitle(), title);
}

void TestCastingWindow::pages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("record"); // shang xia dong
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("method"); // as the reading names it

    QTest::newRow("物数 12 at 午") << "page_count" << Fill([](CastingWindow *c) {
        setSpin(c, "spinBox_count", 12);
        hourBranch(c, 7);
    }) << "4 7 1" << "本:雷山小过" << "物数占";
    QTest::newRow("声音 3 at a typed moment") << "page_sound" << Fill([](CastingWindow *c) {
        setSpin(c, "spinBox_sound", 3);
        hourMoment(c, "2018-04-16 12:00");
    }) << "3 2 4" << "本:火泽睽" << "声音占";
    QTest::newRow("两数: 邻夜扣门") << "page_counts" << Fill([](CastingWindow *c) {
        setSpin(c, "spinBox_countFirst", 1);
        setSpin(c, "spinBox_countSecond", 5);
        hourBranch(c, 10);
    }) << "1 5 4" << "本:天风姤" << "两数占";
    QTest::newRow("端法: 牛 in the north at 午, the trigram picked directly") << "page_object" << Fill([](CastingWindow *c) {
        setCombo(c, "comboBox_objectTrigram", 7);
        setCombo(c, "comboBox_direction", 0); // 北
        hourBranch(c, 7);
    }) << "8 6 3" << "本:地水师" << "端法";
    QTest::newRow("丈尺") << "page_zhangChi" << Fill([](CastingWindow *c) {
        setSpin(c, "spinBox_zhang", 3);
        setSpin(c, "spinBox_zhangChiChi", 5);
    }) << "3 5 2" << "本:火风鼎" << "丈尺占";
    QTest::newRow("尺寸 at 子") << "page_chiCun" << Fill([](CastingWindow *c) {
        setSpin(c, "spinBox_chi", 2);
        setSpin(c, "spinBox_cun", 7);
        hourBranch(c, 1);
    }) << "2 7 4" << "本:泽山咸" << "尺寸占";
    QTest::newRow("年月日时: 观梅占") << "page_lunar" << Fill([](CastingWindow *c) {
        setCombo(c, "comboBox_lunarYear", 4); // 辰
        setSpin(c, "spinBox_lunarMonth", 12);
        setSpin(c, "spinBox_lunarDay", 17);
        setCombo(c, "comboBox_lunarHour", 8); // 申
    }) << "2 3 1" << "本:泽火革" << "年月日时";
    QTest::newRow("起卦加数: 韩 21") << "page_lunar" << Fill([](CastingWindow *c) {
        setCombo(c, "comboBox_lunarYear", 2); // 寅
        setSpin(c, "spinBox_lunarMonth", 12);
        setSpin(c, "spinBox_lunarDay", 1);
        setCombo(c, "comboBox_lunarHour", 6); // 午
        setSpin(c, "spinBox_added", 21);
    }) << "5 4 2" << "本:风雷益" << "加数";
    QTest::newRow("字占: 今日动静如何") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("今日动静如何");
    }) << "8 5 1" << "本:地风升" << "字占";
    QTest::newRow("字占: 西林 as the book counts it") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("西林");
        child<QLineEdit>(c, "lineEdit_strokes")->setText("7，8");
    }) << "7 8 3" << "本:山地剥" << "「西」7 画（给定）";
    QTest::newRow("字占: one character, split given") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("林");
        child<QLineEdit>(c, "lineEdit_split")->setText("5,5");
    }) << "5 5 4" << "本:巽为风" << "左右给定";
    // 为人占: what was said in two sentences, the first 14 strokes (上), the second 27 (下).
    QTest::newRow("字占 page: 为人占 by two sentences") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("今日动，静如何");
    }) << "6 3 5" << "本:水火既济" << "为人占 · 听其语声";
    QTest::newRow("直接") << "page_lines" << Fill([](CastingWindow *c) {
        setCombo(c, "comboBox_linesUpper", 7);
        setCombo(c, "comboBox_linesLower", 0);
        setSpin(c, "spinBox_linesMoving", 6);
    }) << "8 1 6" << "本:地天泰" << "直接起卦";
}

void TestCastingWindow::pages()
{
    QFETCH(QString, page);
    QFETCH(Fill, fill);
    QFETCH(QString, record);
    QFETCH(QString, primary);
    QFETCH(QString, method);

    Widget w;
    QVERIFY(showActive(w));
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    choosePage(c, page.toLatin1().constData());
    fill(c);
    QSignalSpy made(c, &CastingWindow::castingMade);
    press(c, "pushButton_cast");
    QVERIFY2(made.count() == 1, qPrintable(message(c)));
    QCOMPARE(QString("%1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong), record);
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), primary);
    // The reading window opens on the casting and shows how it was made.
    QVERIFY(w.readingWindow());
    QTRY_VERIFY(w.readingWindow()->isVisible());
    QVERIFY2(w.readingWindow()->text().contains(method), qPrintable(w.readingWindow()->text()));
    QVERIFY(w.readingWindow()->text().contains(primary.mid(2)));
    QVERIFY(message(c).contains(primary.mid(2)));
}

void TestCastingWindow::savedAsAnyCasting()
{
    WorkFolder folder;
    QVERIFY(folder.isValid());
    Widget w;
    QVERIFY(showActive(w));
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    choosePage(c, "page_counts");
    setSpin(c, "spinBox_countFirst", 1);
    setSpin(c, "spinBox_countSecond", 5);
    hourBranch(c, 10);
    press(c, "pushButton_cast");
    QCOMPARE(w.dong, 4);

    QVERIFY(showActive(w));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    Save *save = nullptr;
    QTRY_VERIFY((save = visibleTopLevel<Save>()) != nullptr);
    QCOMPARE(child<QLineEdit>(save, "lineEdit_title")->text(), QString("天风姤4"));
    fillRecord(save, {"天风姤4", "借物", "借斧", QDateTime(QDate(2018, 4, 16), QTime(18, 0))});
    press(save, "pushButton_save");
    QTRY_VERIFY(!visibleTopLevel<Save>());
    QCOMPARE(query(kAllColumns),
             (QList<QStringList>{{"天风姤4", "借物", "借斧", "2018/4/16 18:0", "1", "5", "4"}}));
}

void TestCastingWindow::objectPicker()
{
    Widget w;
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    choosePage(c, "page_object");
    auto *search = child<QLineEdit>(c, "lineEdit_objectSearch");
    search->setText("槁");
    QCOMPARE(visibleObjects(c), (QStringList{"槁衣　离☲ · 静物", "槁木　离☲ · 类象"}));
    search->setText("鸡");
    QCOMPARE(visibleObjects(c), (QStringList{"鸡　巽☴ · 动物"}));
    search->setText("白");
    QCOMPARE(visibleObjects(c), (QStringList{"白　兑☱ · 验色占", "洁白　巽☴ · 五色（类象，非验色占）"}));
    // The colour rule's trigram first (凡占色之青者属震 … 黑色属坎), the lists' other one marked.
    search->setText("青");
    QCOMPARE(visibleObjects(c), (QStringList{"青　震☳ · 验色占", "青　巽☴ · 五色（类象，非验色占）"}));
    search->setText("黑");
    QCOMPARE(visibleObjects(c), (QStringList{"黑　坎☵ · 验色占", "黑　坤☷ · 五色（类象，非验色占）"}));
    search->setText("老妇");
    QCOMPARE(visibleObjects(c), (QStringList{"老妇　坤☷ · 端法"}));
    search->clear();
    QVERIFY(visibleObjects(c).size() > 100);

    // Picking 槁木 sets the trigram, and the reading names what was seen: 枯枝坠地占, 离 over 兑 at 辰.
    search->setText("槁木");
    auto *list = child<QListWidget>(c, "listWidget_objects");
    QListWidgetItem *item = list->findItems("槁木　离☲ · 类象", Qt::MatchExactly).value(0);
    QVERIFY(item);
    list->setCurrentItem(item);
    QCOMPARE(child<QComboBox>(c, "comboBox_objectTrigram")->currentIndex(), 2);
    setCombo(c, "comboBox_direction", 6); // 西
    hourBranch(c, 5);
    press(c, "pushButton_cast");
    QCOMPARE(QString("%1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong), QString("3 2 4"));
    QVERIFY(w.readingWindow()->text().contains("物　　槁木 → 离☲"));
    QVERIFY(w.readingWindow()->text().contains("方位　西 → 兑☱"));
}

void TestCastingWindow::wrongInput_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("said");

    QTest::newRow("a moment that is no day") << "page_count" << Fill([](CastingWindow *c) {
        hourMoment(c, "2019-02-29 12:00");
    }) << "时刻应为真实的日期与时间";
    QTest::newRow("a moment in another form") << "page_count" << Fill([](CastingWindow *c) {
        hourMoment(c, "明天中午");
    }) << "YYYY-MM-DD HH:MM";
    QTest::newRow("no words") << "page_words" << Fill([](CastingWindow *) {}) << "请输入字";
    QTest::newRow("strokes for another number of characters") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("西林");
        child<QLineEdit>(c, "lineEdit_strokes")->setText("7,8,6");
    }) << "笔画给了 3 个数，字却有 2 个";
    QTest::newRow("strokes that are no numbers") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("西林");
        child<QLineEdit>(c, "lineEdit_strokes")->setText("七,八");
    }) << "笔画应为逐字的数";
    QTest::newRow("tone 5") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("梅花易数");
        child<QLineEdit>(c, "lineEdit_tones")->setText("1,2,5,1");
    }) << "声调应为逐字的 平 上 去 入";
    QTest::newRow("a split not looked up") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("想");
    }) << "「想」的左右无法按部首查得";
    QTest::newRow("a character without strokes") << "page_words" << Fill([](CastingWindow *c) {
        child<QLineEdit>(c, "lineEdit_words")->setText("西與");
    }) << "笔画表中没有「與」";
}

void TestCastingWindow::wrongInput()
{
    QFETCH(QString, page);
    QFETCH(Fill, fill);
    QFETCH(QString, said);

    Widget w;
    w.showRecord(1, 8, 1); // on display before: 天地否
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    choosePage(c, page.toLatin1().constData());
    fill(c);
    BoxAnswer answer; // no box: the window says it itself
    QSignalSpy made(c, &CastingWindow::castingMade);
    press(c, "pushButton_cast");
    QVERIFY2(message(c).contains(said), qPrintable(message(c)));
    QCOMPARE(made.count(), 0);
    QCOMPARE(answer.count(), 0);
    QCOMPARE(QString("%1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong), QString("1 8 1"));
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), QString("本:天地否"));
    QVERIFY(!w.readingWindow());
}

void TestCastingWindow::lunarPageHasItsOwnHour()
{
    CastingWindow c;
    choosePage(&c, "page_lunar");
    QVERIFY(!child<QGroupBox>(&c, "groupBox_hour")->isEnabled());
    choosePage(&c, "page_words");
    QVERIFY(child<QGroupBox>(&c, "groupBox_hour")->isEnabled());
}

void TestCastingWindow::closingTheMainWindowEndsTheProgram()
{
    // The casting window belongs to the main window: left open, it does not keep the program running.
    // Qt ends the event loop on the last window only inside exec(), so run one; it gives up after 5 s.
    auto *w = new Widget;
    QVERIFY(showActive(*w));
    w->openCasting();
    QTRY_VERIFY(w->castingWindow()->isVisible());
    QTimer::singleShot(0, w, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    delete w;
}

ZORVIN_WINDOW_TEST_MAIN(TestCastingWindow)
#include "tst_castingwindow.moc"
