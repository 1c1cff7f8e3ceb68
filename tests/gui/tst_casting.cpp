// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window shows what the casting engine returns: for each way of casting on the form, the
// trace, the five names and the title of the engine's casting of the same input; the warning box,
// focus and kept display of each refusal. The engine's own results are tested without a window.
#include "calendar/calendarlibrary.h"
#include "calendar/names.h"
#include "casting/casting.h"
#include "gui/gua.h"
#include "casting/hexagram.h"
#include "gui/widget.h"

#include "castingtest.h"
#include "formtest.h"
#include "versiontest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

const char *const kNameLabels[] = {"label_benName", "label_huName", "label_bianName", "label_cuoName",
                                   "label_zongName"};

QStringList nameLabels(Widget &w)
{
    QStringList texts;
    for (const char *name : kNameLabels)
        texts << child<QLabel>(w, name)->text();
    return texts;
}

// The five labels of an engine's casting, as the main window names them.
QStringList labelsOf(const casting::Casting &c)
{
    QStringList out;
    for (const hexagram::Figure f : hexagram::figures)
        out << hexagram::figureWord(f) + ":" + hexagram::name(hexagram::linesOf(c.hexagrams, f));
    return out;
}

// Casts with F8 (or a plain click) and returns whether the casting ran; a box it brings up is
// answered by the caller's BoxAnswer. The shortcut animates the button's click, so the casting runs
// a moment later, inside the event loop.
bool cast(Widget &w, bool shortcut = true)
{
    auto *button = child<QPushButton>(w, "pushButton_star");
    QSignalSpy clicked(button, &QPushButton::clicked);
    if (!shortcut) {
        button->click();
        return clicked.count() == 1;
    }
    // A shortcut fires only in the active window; a closed message box may have taken that away.
    if (!showActive(w))
        return false;
    QTest::keyClick(&w, Qt::Key_F8);
    return clicked.wait(5000);
}

} // namespace

class TestCasting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void methods_data();
    void methods();
    void randomCasting();
    void warnings_data();
    void warnings();
    void titleWithoutCalendarData();

private:
    QTemporaryDir workDir;
    std::optional<MessageLog> quiet; // the casting trace of what a test does not compare
};

void TestCasting::initTestCase()
{
    // Saving writes into the working directory: keep it away from the source tree.
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestCasting::init()
{
    quiet.emplace();
}

void TestCasting::cleanup()
{
    quiet.reset();
}

void TestCasting::methods_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("subMethod");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("method"); // casting::Method of the same input

    QTest::newRow("四柱起卦") << "radioButton_Date" << 0 << "" << 12 << 0 << int(casting::Method::Pillars);
    QTest::newRow("时分1") << "radioButton_Date" << 1 << "" << 12 << 34 << int(casting::Method::HourMinute);
    QTest::newRow("时分2 at 23:59") << "radioButton_Date" << 2 << "" << 23 << 59
                                    << int(casting::Method::HourMinuteDigits);
    QTest::newRow("numbers 3.5") << "radioButton_Nums" << 0 << "3.5" << 12 << 0 << int(casting::Method::Numbers);
    QTest::newRow("one number") << "radioButton_Nums" << 0 << "20" << 12 << 0 << int(casting::Method::Numbers);
    QTest::newRow("characters 梅.花") << "radioButton_chiness" << 0 << "梅.花" << 12 << 0
                                     << int(casting::Method::Characters);
    QTest::newRow("one character") << "radioButton_chiness" << 0 << "马" << 12 << 0
                                   << int(casting::Method::Characters);
}

void TestCasting::methods()
{
    QFETCH(QString, radio);
    QFETCH(int, subMethod);
    QFETCH(QString, text);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, method);

    Widget w;
    QVERIFY(showActive(w));
    enterDate(w, "2018", "4", "16", hour, minute, 0);
    child<QRadioButton>(w, radio.toLatin1().constData())->click();
    child<QComboBox>(w, "comboBox_timeCurr")->setCurrentIndex(subMethod);
    if (radio == "radioButton_Nums")
        type(child<QLineEdit>(w, "lineEdit_num"), text);
    if (radio == "radioButton_chiness")
        type(child<QLineEdit>(w, "lineEdit_chiness"), text);

    // What the engine makes of the same input.
    casting::Input in = inputAt(casting::Method(method), "2018", "4", "16", hour, minute);
    in.numbers = radio == "radioButton_Nums" ? text : QString();
    in.characters = radio == "radioButton_chiness" ? text : QString();
    CalendarLibrary library;
    const casting::Casting expected = casting::cast(in, library);
    QVERIFY(expected.isCast());

    BoxAnswer boxes;
    MessageLog log;
    QVERIFY(cast(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(log.messages, expected.lunarTrace + expected.trace);
    QCOMPARE(nameLabels(w), labelsOf(expected));
    QCOMPARE(QString("%1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong),
             QString("%1 %2 %3").arg(expected.upper).arg(expected.lower).arg(expected.moving));
    QCOMPARE(child<Gua>(w, "label_ben")->movingLine, expected.moving);

    const QString pillars = hour == 23 ? "戊戌-丙辰-己卯-甲子" : "戊戌-丙辰-戊寅-戊午";
    QCOMPARE(w.windowTitle(), "Korvale梅花易数排盘 " + titleVersion() + " [" + pillars + "] BY Miravane · Zorvin " + wholeVersion());

    // Casting the same input again shows the same result.
    QVERIFY(cast(w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(nameLabels(w), labelsOf(expected));
}

void TestCasting::randomCasting()
{
    Widget w;
    QVERIFY(showActive(w));
    child<QRadioButton>(w, "radioButton_srand")->click();
    BoxAnswer boxes;
    MessageLog log;
    QVERIFY(cast(w, false));
    QCOMPARE(boxes.count(), 0);
    // The trace's last line names the record on display, and the figures are that record's.
    QCOMPARE(log.messages.value(4), QString("上: %1 下: %2 动: %3").arg(w.shang).arg(w.xia).arg(w.dong));
    QCOMPARE(nameLabels(w), labelsOf(casting::fromRecord(w.shang, w.xia, w.dong)));
}

void TestCasting::warnings_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::newRow("characters, empty") << "radioButton_chiness" << "lineEdit_chiness" << ""
                                       << "没有输入汉字" << "确定输入了汉字？请输入!" << "lineEdit_chiness";
    QTest::newRow("numbers, empty") << "radioButton_Nums" << "lineEdit_num" << ""
                                    << "没有输入数字" << "确定输入了数字？请输入!" << "lineEdit_num";
    QTest::newRow("四柱起卦, 30 February") << "radioButton_Date" << "lineEdit_dd" << "30"
                                       << "警告:" << "公历时间输入有误,请重新输入!" << "lineEdit_dy";
}

void TestCasting::warnings()
{
    QFETCH(QString, radio);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, focus);

    Widget w;
    QVERIFY(showActive(w));
    // A good casting first: calendar data present, and a display to keep.
    enterDate(w, "2018", "2", "16", 12, 0, 0);
    BoxAnswer boxes;
    QVERIFY(cast(w));
    QCOMPARE(boxes.count(), 0);
    const QStringList shown = nameLabels(w);
    child<QRadioButton>(w, radio.toLatin1().constData())->click();
    child<QLineEdit>(w, field.toLatin1().constData())->setText(value);
    w.setWindowTitle("before");

    QVERIFY(cast(w));
    QCOMPARE(boxes.titles, QStringList{title});
    QCOMPARE(boxes.texts, QStringList{text});
    QCOMPARE(boxes.buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Ok});
    QCOMPARE(boxes.buttonCounts, QList<int>{1});
    QCOMPARE(boxes.parents, QList<const QWidget *>{&w});
    QCOMPARE(w.focusWidget(), child<QWidget>(w, focus.toLatin1().constData()));
    QCOMPARE(w.shang, 0);
    QCOMPARE(w.xia, 0);
    QCOMPARE(w.dong, 0);
    QVERIFY(w.windowTitle().startsWith("Korvale梅花易数排盘 " + titleVersion() + " ["));
    QCOMPARE(nameLabels(w), shown);

    // Saving is refused until the next complete casting: the button is pressed, and no window opens.
    // The closed box took the activation, which the shortcut needs; the click is animated, so wait.
    QVERIFY(showActive(w));
    QSignalSpy saved(child<QPushButton>(w, "pushButton_save"), &QPushButton::clicked);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(boxes.count(), 1);
    int visible = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        visible += top != &w && top->isVisible() && !qobject_cast<QMessageBox *>(top);
    QCOMPARE(visible, 0);
}

void TestCasting::titleWithoutCalendarData()
{
    // A first casting with a date the calendar refuses: no calendar data, whatever the method.
    Widget w;
    QVERIFY(showActive(w));
    enterDate(w, "2018", "4", "", 12, 0, 0);
    BoxAnswer boxes;
    QVERIFY(cast(w));
    QCOMPARE(boxes.titles, QStringList{"加载失败!"});
    QCOMPARE(boxes.texts, QStringList{"未获取到本机时间信息!请在当前目录下检查Velmor.dll文件是否存在!"});
    QCOMPARE(w.windowTitle(), QString("Korvale梅花易数排盘 %1 [获取失败!] BY Miravane · Zorvin %2").arg(titleVersion(), wholeVersion()));
    QCOMPARE(w.shang, 0);

    // Characters need no calendar data: the hour number of an empty hour pillar is 12.
    child<QRadioButton>(w, "radioButton_chiness")->click();
    child<QLineEdit>(w, "lineEdit_chiness")->setText("马");
    QVERIFY(cast(w));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(QString("%1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong), QString("3 4 3"));
}

ZORVIN_WINDOW_TEST_MAIN(TestCasting)
#include "tst_casting.moc"
