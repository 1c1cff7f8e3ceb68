// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's form: validators, method switching, current time, shortcuts and the result display.
#include "gui/gua.h"
#include "gui/widget.h"

#include "formtest.h"
#include "versiontest.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const kDateInputs[] = {"lineEdit_dy", "lineEdit_dm", "lineEdit_dd", "comboBox_dh",
                                   "comboBox_dmm", "comboBox_ds", "comboBox_timeCurr"};

} // namespace

class TestWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initialState();
    void validators_data();
    void validators();
    void methodInputs_data();
    void methodInputs();
    void nowFillsDateInputs();
    void aboutBox();
    void shortcuts_data();
    void shortcuts();
    void showGuaWorkedExample();
    void damagedRecordRefused_data();
    void damagedRecordRefused();
    void neverSetFigureIsQian();

private:
    QTemporaryDir workDir;
};

void TestWidget::initTestCase()
{
    // The records viewer opened by Ctrl+E creates ./info.db: keep it out of the build tree.
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestWidget::initialState()
{
    Widget w;
    QCOMPARE(w.size(), QSize(765, 350));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.windowTitle(), QString("Korvale梅花易数排盘 %1 · Zorvin %2").arg(titleVersion(), wholeVersion()));
    QVERIFY(child<QRadioButton>(w, "radioButton_Date")->isChecked());
    QCOMPARE(child<QComboBox>(w, "comboBox_timeCurr")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(w, "comboBox_dh")->count(), 24);
    QCOMPARE(child<QComboBox>(w, "comboBox_dmm")->itemText(59), QString("59"));
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), QString("本 卦"));
    QCOMPARE(child<QLabel>(w, "label_zongName")->text(), QString("综 卦"));
    QVERIFY(!child<Gua>(w, "label_ben")->ready);
    QCOMPARE(w.shang, 0);
    QCOMPARE(w.xia, 0);
    QCOMPARE(w.dong, 0);

    // Focus follows the order in which the form creates its inputs, and nothing else takes it.
    const QStringList chain = {"radioButton_srand", "radioButton_Nums", "lineEdit_num",
                               "radioButton_chiness", "lineEdit_chiness", "radioButton_Date",
                               "lineEdit_dy", "lineEdit_dm", "lineEdit_dd", "comboBox_dh",
                               "comboBox_dmm", "comboBox_ds", "comboBox_timeCurr", "pushButton_now",
                               "pushButton_about", "lineEdit_what", "pushButton_star",
                               "pushButton_save", "pushButton_view"};
    QStringList seen;
    QWidget *start = child<QWidget>(w, "radioButton_srand");
    QWidget *f = start;
    do {
        if (f->focusPolicy() & Qt::TabFocus)
            seen << f->objectName();
        f = f->nextInFocusChain();
    } while (f != start);
    QCOMPARE(seen, chain);
}

void TestWidget::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("year: four digits") << "lineEdit_dy" << "2019" << "2019";
    QTest::newRow("year: leading 0 and fifth digit refused") << "lineEdit_dy" << "020195" << "2019";
    QTest::newRow("day: single digit stays") << "lineEdit_dd" << "5" << "5";
    QTest::newRow("day: leading 0 refused") << "lineEdit_dd" << "05" << "5";
    QTest::newRow("day: third digit refused") << "lineEdit_dd" << "123" << "12";
    QTest::newRow("month: any text") << "lineEdit_dm" << "a3!" << "a3!";
    QTest::newRow("numbers: 12.3") << "lineEdit_num" << "12.3" << "12.3";
    QTest::newRow("numbers: 10.20.5") << "lineEdit_num" << "10.20.5" << "10.20.5";
    QTest::newRow("numbers: 0 refused") << "lineEdit_num" << "0" << "";
    QTest::newRow("numbers: double dot refused") << "lineEdit_num" << "1..2" << "1.2";
    QTest::newRow("numbers: group starting with 0 refused") << "lineEdit_num" << "1.0" << "1.";
    QTest::newRow("numbers: letters refused") << "lineEdit_num" << "3a.b5" << "3.5";
    QTest::newRow("characters: any text with a dot") << "lineEdit_chiness" << "梅.花" << "梅.花";
    QTest::newRow("characters: text without a dot yet") << "lineEdit_chiness" << "梅花" << "梅花";
}

void TestWidget::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Widget w;
    auto *edit = child<QLineEdit>(w, field.toLatin1().constData());
    edit->setEnabled(true);
    edit->clear();
    type(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestWidget::methodInputs_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("characters");
    QTest::newRow("随机起卦") << "radioButton_srand" << false << false << false;
    QTest::newRow("时间起卦") << "radioButton_Date" << true << false << false;
    QTest::newRow("数字起卦") << "radioButton_Nums" << false << true << false;
    QTest::newRow("汉字起卦") << "radioButton_chiness" << false << false << true;
}

void TestWidget::methodInputs()
{
    QFETCH(QString, radio);
    QFETCH(bool, date);
    QFETCH(bool, numbers);
    QFETCH(bool, characters);
    Widget w;
    // Start from another method so that the click really switches.
    child<QRadioButton>(w, radio == "radioButton_Nums" ? "radioButton_chiness" : "radioButton_Nums")->click();
    child<QRadioButton>(w, radio.toLatin1().constData())->click();
    for (const char *name : kDateInputs)
        QCOMPARE(child<QWidget>(w, name)->isEnabled(), date);
    QCOMPARE(child<QWidget>(w, "lineEdit_num")->isEnabled(), numbers);
    QCOMPARE(child<QWidget>(w, "lineEdit_chiness")->isEnabled(), characters);
    for (const char *always : {"pushButton_now", "pushButton_about", "lineEdit_what", "pushButton_star",
                               "pushButton_save", "pushButton_view", "radioButton_Date", "radioButton_srand",
                               "radioButton_Nums", "radioButton_chiness"})
        QVERIFY2(child<QWidget>(w, always)->isEnabled(), always);

    // What a disabled input holds cannot be changed by typing into it.
    for (const char *name : {"lineEdit_dy", "lineEdit_num", "lineEdit_chiness"}) {
        auto *field = child<QLineEdit>(w, name);
        if (field->isEnabled())
            continue;
        const QString before = field->text();
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), before);
    }
}

void TestWidget::nowFillsDateInputs()
{
    Widget w;
    child<QRadioButton>(w, "radioButton_srand")->click(); // date inputs disabled
    child<QComboBox>(w, "comboBox_timeCurr")->setCurrentIndex(2);
    child<QLineEdit>(w, "lineEdit_dy")->setText("1999");
    child<QLineEdit>(w, "lineEdit_dm")->setText("x");
    child<QLineEdit>(w, "lineEdit_dd")->setText("");

    QDateTime before, after;
    do {
        before = QDateTime::currentDateTime();
        child<QPushButton>(w, "pushButton_now")->click();
        after = QDateTime::currentDateTime();
    } while (before.toString("yyyyMMddHHmmss") != after.toString("yyyyMMddHHmmss"));

    QCOMPARE(child<QLineEdit>(w, "lineEdit_dy")->text(), QString::number(before.date().year()));
    QCOMPARE(child<QLineEdit>(w, "lineEdit_dm")->text(), QString::number(before.date().month()));
    QCOMPARE(child<QLineEdit>(w, "lineEdit_dd")->text(), QString::number(before.date().day()));
    QCOMPARE(child<QComboBox>(w, "comboBox_dh")->currentIndex(), before.time().hour());
    QCOMPARE(child<QComboBox>(w, "comboBox_dmm")->currentIndex(), before.time().minute());
    QCOMPARE(child<QComboBox>(w, "comboBox_ds")->currentIndex(), before.time().second());
    QVERIFY(!child<QLineEdit>(w, "lineEdit_dm")->text().startsWith('0'));
    QVERIFY(!child<QLineEdit>(w, "lineEdit_dd")->text().startsWith('0'));
    // The method and its enabled inputs stay as they were.
    QVERIFY(child<QRadioButton>(w, "radioButton_srand")->isChecked());
    QVERIFY(!child<QWidget>(w, "lineEdit_dy")->isEnabled());
    QCOMPARE(child<QComboBox>(w, "comboBox_timeCurr")->currentIndex(), 2);
}

void TestWidget::aboutBox()
{
    Widget w;
    BoxAnswer answer(QMessageBox::Yes);
    child<QPushButton>(w, "pushButton_about")->click();
    QCOMPARE(answer.titles, QStringList{"关于:"});
    QCOMPARE(answer.texts, QStringList{"Korvale梅花排盘 —— Zorvin " + wholeVersion()});
    QCOMPARE(answer.buttons, QList<QMessageBox::StandardButtons>{QMessageBox::Yes});
}

void TestWidget::shortcuts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F8 casts") << "pushButton_star" << int(Qt::Key_F8) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+S saves") << "pushButton_save" << int(Qt::Key_S) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+E views") << "pushButton_view" << int(Qt::Key_E) << int(Qt::ControlModifier);
}

void TestWidget::shortcuts()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Widget w;
    QVERIFY(showActive(w));
    QSignalSpy clicked(child<QPushButton>(w, button.toLatin1().constData()), &QPushButton::clicked);
    QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(clicked.count(), 1);
    // Close whatever the button opened so the next row starts clean.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible())
            top->close();
}

void TestWidget::showGuaWorkedExample()
{
    Widget w;
    w.shang = 1;
    w.xia = 8;
    w.dong = 1;
    w.showGua();
    const QStringList expected = {"本:天地否", "互:风山渐", "变:天雷无妄", "错:地天泰", "综:地天泰"};
    const char *labels[] = {"label_benName", "label_huName", "label_bianName", "label_cuoName", "label_zongName"};
    const char *figures[] = {"label_ben", "label_hu", "label_bian", "label_cuo", "label_zong"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(child<QLabel>(w, labels[i])->text(), expected.at(i));
        Gua *g = child<Gua>(w, figures[i]);
        QVERIFY(g->ready);
        QCOMPARE(g->movingLine, i == 0 ? 1 : 0);
    }
    QCOMPARE(w.benYao, (hexagram::Lines{false, false, false, true, true, true}));
    // 风山渐: 艮 below (yin, yin, yang from the bottom), 巽 above (yin, yang, yang).
    QCOMPARE(w.huYao, (hexagram::Lines{false, false, true, false, true, true}));
    QCOMPARE(child<Gua>(w, "label_hu")->lines, (std::array<bool, 6>{false, false, true, false, true, true}));
    QCOMPARE(w.bianYao, (hexagram::Lines{true, false, false, true, true, true}));

    // A stored record replaces the display and the casting record.
    w.showRecord(6, 5, 3);
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), QString("本:水封井"));
    QCOMPARE(w.shang, 6);
    QCOMPARE(w.xia, 5);
    QCOMPARE(w.dong, 3);
    QCOMPARE(child<Gua>(w, "label_ben")->movingLine, 3);
}

void TestWidget::damagedRecordRefused_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::newRow("upper 0") << 0 << 8 << 1;
    QTest::newRow("upper 9") << 9 << 8 << 1;
    QTest::newRow("lower negative") << 1 << -3 << 1;
    QTest::newRow("moving 0") << 1 << 8 << 0;
    QTest::newRow("moving 7") << 1 << 8 << 7;
}

void TestWidget::damagedRecordRefused()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    Widget w;
    w.showRecord(2, 3, 4);
    const QString before = child<QLabel>(w, "label_benName")->text();
    const hexagram::Lines benBefore = w.benYao;
    const hexagram::Lines bianBefore = w.bianYao;

    BoxAnswer answer;
    w.showRecord(shang, xia, dong);
    QCOMPARE(answer.titles, QStringList{"记录有误!"});
    // The numbers as stored, so that the user can find the row.
    QCOMPARE(answer.texts, QStringList{QString("所选记录的卦数据无效(本卦上:%1 本卦下:%2 动爻:%3),无法显示!")
                                           .arg(shang).arg(xia).arg(dong)});
    QCOMPARE(answer.parents, QList<const QWidget *>{&w});
    QCOMPARE(w.shang, 2);
    QCOMPARE(w.xia, 3);
    QCOMPARE(w.dong, 4);
    QCOMPARE(w.benYao, benBefore);
    QCOMPARE(w.bianYao, bianBefore);
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), before);
    QCOMPARE(child<Gua>(w, "label_ben")->movingLine, 4);
}

void TestWidget::neverSetFigureIsQian()
{
    Widget w;
    QCOMPARE(w.guaName(child<Gua>(w, "label_ben")), QString("乾为天"));
}

ZORVIN_WINDOW_TEST_MAIN(TestWidget)
#include "tst_widget.moc"
