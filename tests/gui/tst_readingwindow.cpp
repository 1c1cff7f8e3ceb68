// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window from the main window: F9, a double click on a figure, the context menu; it follows
// castings and records picked in the viewer, copies its text and saves its picture, and never blocks or
// resizes the main window; its topic (remembered per question and as the last choice), the 乾坤无互
// rule and the 类象 window it opens. Settings go to a folder of the test's own.
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "gui/gua.h"
#include "gui/imageswindow.h"
#include "gui/readingwindow.h"
#include "records/schema.h"
#include "gui/view.h"
#include "gui/widget.h"

#include "formtest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <optional>

namespace {

// Casts from numbers on 2018-04-16 12:00 (hour 午): 3.5 gives 火风鼎 with line 2 moving.
void castNumbers(Widget &w, const QString &numbers)
{
    enterDate(w, "2018", "4", "16", 12, 0, 0);
    child<QRadioButton>(w, "radioButton_Nums")->click();
    child<QLineEdit>(w, "lineEdit_num")->setText(numbers);
    child<QPushButton>(w, "pushButton_star")->click();
}

// Casts from numbers with this question in the main window's 占测缘由.
void castFor(Widget &w, const QString &question, const QString &numbers = QStringLiteral("3.5"))
{
    child<QLineEdit>(w, "lineEdit_what")->setText(question);
    castNumbers(w, numbers);
}

QComboBox *topicBox(Widget &w)
{
    return child<QComboBox>(w.readingWindow(), "comboBox_topic");
}

QString readingText(Widget &w)
{
    return w.readingWindow() ? w.readingWindow()->text() : QString();
}

QString browserText(Widget &w)
{
    return child<QTextBrowser>(w.readingWindow(), "textBrowser_reading")->toPlainText();
}

} // namespace

class TestReadingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f9OpensOneWindow();
    void doubleClickOnAFigure_data();
    void doubleClickOnAFigure();
    void contextMenu();
    void followsCastings();
    void followsPickedRecords();
    void copiesPlainText();
    void savesPicture();
    void closingTheMainWindowEndsTheProgram();
    void topicLine();
    void topicRememberedPerQuestion();
    void qianKunRule();
    void imagesWindow();
    void posture();

private:
    QTemporaryDir workDir;
    std::optional<MessageLog> quiet; // no casting trace in the test log
};

void TestReadingWindow::initTestCase()
{
    // The window's choices are kept with QSettings: in a folder of the test's own, never the user's, nor
    // the test location that other window tests share while they run beside this one.
    QVERIFY(workDir.isValid());
    const QString settingsPath = workDir.filePath(QStringLiteral("settings"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsPath);
    QVERIFY2(QSettings("Zorvin", "Zorvin").fileName().startsWith(settingsPath),
             qPrintable(QSettings("Zorvin", "Zorvin").fileName()));
    // The viewer reads ./info.db: keep it in a folder of the test's own.
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestReadingWindow::init()
{
    quiet.emplace();
    QSettings("Zorvin", "Zorvin").clear();
}

void TestReadingWindow::cleanup()
{
    quiet.reset();
    for (QWidget *top : QApplication::topLevelWidgets())
        top->close();
}

void TestReadingWindow::f9OpensOneWindow()
{
    Widget w;
    QVERIFY(showActive(w));
    QVERIFY(!w.readingWindow());
    QTest::keyClick(&w, Qt::Key_F9);
    ReadingWindow *reading = w.readingWindow();
    QVERIFY(reading);
    QTRY_VERIFY(reading->isVisible());
    QCOMPARE(reading->objectName(), QString("Reading"));
    QCOMPARE(reading->windowTitle(), QString("Korvale梅花-解卦"));
    QVERIFY(reading->isWindow());
    QCOMPARE(reading->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    // Before any casting it says so and has nothing to copy or save.
    QVERIFY(browserText(w).contains("尚未起卦"));
    QVERIFY(!child<QPushButton>(reading, "pushButton_copy")->isEnabled());
    QVERIFY(!child<QPushButton>(reading, "pushButton_saveImage")->isEnabled());

    // F9 again brings the same window back; the main window keeps its fixed size.
    reading->close();
    QVERIFY(showActive(w));
    QTest::keyClick(&w, Qt::Key_F9);
    QCOMPARE(w.readingWindow(), reading);
    QTRY_VERIFY(reading->isVisible());
    QCOMPARE(w.size(), QSize(765, 350));
}

void TestReadingWindow::doubleClickOnAFigure_data()
{
    QTest::addColumn<QString>("figure");
    for (const char *name : {"label_ben", "label_hu", "label_bian", "label_cuo", "label_zong"})
        QTest::newRow(name) << name;
}

void TestReadingWindow::doubleClickOnAFigure()
{
    QFETCH(QString, figure);
    Widget w;
    QVERIFY(showActive(w));
    Gua *g = child<Gua>(w, figure.toLatin1().constData());
    QCOMPARE(g->toolTip(), QString("双击查看解卦 (F9)"));
    QTest::mouseClick(g, Qt::LeftButton);
    QVERIFY(!w.readingWindow()); // a single click does nothing
    QTest::mouseDClick(g, Qt::LeftButton);
    QVERIFY(w.readingWindow());
    QTRY_VERIFY(w.readingWindow()->isVisible());
}

void TestReadingWindow::contextMenu()
{
    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5");
    auto openMenu = [&w]() -> QMenu * {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), w.mapToGlobal(QPoint(300, 300)));
        QApplication::sendEvent(&w, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    QCOMPARE(texts, (QStringList{"解卦\tF9", "占测\tF8", "保存\tCtrl+S", "查看记录\tCtrl+E", "更多起卦…\tF7", "语言"}));

    // Each entry does what its button or shortcut does.
    QSignalSpy cast(child<QPushButton>(w, "pushButton_star"), &QPushButton::clicked);
    menu->actions().value(2)->trigger(); // 占测 (after 解卦 and the separator)
    QCOMPARE(cast.count(), 1);
    menu->close();

    menu = openMenu();
    QVERIFY(menu);
    menu->actions().value(0)->trigger(); // 解卦
    QVERIFY(w.readingWindow());
    QTRY_VERIFY(w.readingWindow()->isVisible());
    menu->close();

    for (const char *button : {"pushButton_save", "pushButton_view"}) {
        menu = openMenu();
        QVERIFY(menu);
        QSignalSpy clicked(child<QPushButton>(w, button), &QPushButton::clicked);
        menu->actions().value(QByteArray(button) == "pushButton_save" ? 3 : 4)->trigger();
        QCOMPARE(clicked.count(), 1);
        menu->close();
        QWidget *opened = QApplication::activeModalWidget(); // the save dialog, then the viewer
        QVERIFY2(opened, button);
        opened->close();
    }
}

void TestReadingWindow::followsCastings()
{
    Widget w;
    QVERIFY(showActive(w));
    w.openReading();
    castNumbers(w, "3.5");
    QVERIFY(readingText(w).contains("本卦　火风鼎　上离☲下巽☴　第二爻动（九二）"));
    QVERIFY(browserText(w).contains("火风鼎"));
    QVERIFY(browserText(w).contains("2018-04-16 12:00:00"));
    QVERIFY(browserText(w).contains("九二：鼎有实，我仇有疾，不我能即，吉。")); // the moving line's text

    castNumbers(w, "7.8"); // 艮 over 坤, line 3 moving
    QVERIFY(readingText(w).contains("本卦　山地剥"));
    QVERIFY(browserText(w).contains("山地剥"));

    // A refused casting (no numbers) leaves the figures and so the reading as they were.
    BoxAnswer answer;
    castNumbers(w, "");
    QCOMPARE(answer.titles, QStringList{"没有输入数字"});
    QCOMPARE(w.shang, 0);
    QVERIFY(readingText(w).contains("本卦　山地剥"));
    QCOMPARE(w.size(), QSize(765, 350));
}

void TestReadingWindow::followsPickedRecords()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(QDir(workDir.path()).filePath("info.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(schema::createInfo));
        QVERIFY(q.exec("insert into info values('蒙', '问', '验', '2018/4/16 12:0', 7, 6, 4)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");

    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5");
    w.openReading();
    QVERIFY(readingText(w).contains("火风鼎"));

    child<QPushButton>(w, "pushButton_view")->click();
    auto *view = qobject_cast<View *>(QApplication::activeModalWidget());
    QVERIFY(view);
    auto *table = child<QTableView>(view, "tableView");
    QTRY_VERIFY(table->model() && table->model()->rowCount() == 1);
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

    // The record has no moment: the reading says the calendar is unknown instead of reusing the last one.
    const QString text = readingText(w);
    QVERIFY2(text.contains("本卦　山水蒙"), qPrintable(text));
    QVERIFY(text.contains("记录未存起卦时刻，历法未知。"));
    QVERIFY(text.contains("旺衰未知"));
    QVERIFY(!text.contains("2018-04-16"));
    view->close();
}

void TestReadingWindow::copiesPlainText()
{
    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5");
    w.openReading();
    QApplication::clipboard()->clear();
    child<QPushButton>(w.readingWindow(), "pushButton_copy")->click();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, readingText(w));
    for (const char *part : {"【起卦】", "方式　数字起卦", "数字　3.5", "【历法】", "四柱　戊戌年　丙辰月　戊寅日　戊午时",
                             "【卦象】", "【体用】", "【生克】"})
        QVERIFY2(copied.contains(QString::fromUtf8(part)), part);

    // The command line gives the same reading for the same input, to the byte.
    QProcess cast;
    cast.start(QStringLiteral(ZORVIN_CAST_PATH), {"--numbers", "3.5", "--at", "2018-04-16 12:00:00"});
    QVERIFY(cast.waitForFinished(30000));
    QCOMPARE(cast.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(cast.readAllStandardOutput()), copied);
}

void TestReadingWindow::savesPicture()
{
    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5");
    w.openReading();
    const QString path = QDir(workDir.path()).filePath("reading.png");
    FileDialogAnswer files(path);
    child<QPushButton>(w.readingWindow(), "pushButton_saveImage")->click();
    QCOMPARE(files.modes, QList<QFileDialog::AcceptMode>{QFileDialog::AcceptSave});
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    // Twice the size of the page on screen, so that the text and the figures are sharp.
    const QSizeF page = child<QTextBrowser>(w.readingWindow(), "textBrowser_reading")->document()->size();
    QCOMPARE(image.width(), qCeil(page.width() * 2));
    QCOMPARE(image.height(), qCeil(page.height() * 2));
    // The primary figure is in it, in the figures' own colour.
    bool figureColour = false;
    for (int y = 0; y < image.height() && !figureColour; y += 2)
        for (int x = 0; x < image.width() && !figureColour; x += 2)
            figureColour = image.pixelColor(x, y) == Gua::lineColor;
    QVERIFY(figureColour);
}

void TestReadingWindow::closingTheMainWindowEndsTheProgram()
{
    // The reading window belongs to the main window: left open, it does not keep the program
    // running. Qt ends the event loop on the last window only inside exec(), so run one here; it
    // gives up (status 99) after 5 s.
    auto *w = new Widget;
    QVERIFY(showActive(*w));
    w->openReading();
    QTRY_VERIFY(w->readingWindow()->isVisible());
    QTimer::singleShot(0, w, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    delete w;
}

void TestReadingWindow::topicLine()
{
    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5"); // 火风鼎 2: 用 巽 木 generates 体 离 火
    w.openReading();
    QComboBox *topics = topicBox(w);
    QStringList names;
    for (int i = 0; i < topics->count(); ++i)
        names << topics->itemText(i);
    QCOMPARE(names.join(' '), QString("（不选） 天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易 出行 行人 谒见 失物 "
                                      "疾病 官讼 坟墓"));
    QCOMPARE(topics->currentIndex(), 0);
    QVERIFY(!readingText(w).contains("【所占】"));

    topics->setCurrentText("求财");
    QVERIFY(readingText(w).contains("所占　求财\n总论　占求财，以体为主，以用为财。\n用生体　财有进益之喜。\n"));
    QVERIFY(browserText(w).contains("财有进益之喜。"));
    // The same reading as zorvin-cast's for the same topic, to the byte.
    QProcess cast;
    cast.start(QStringLiteral(ZORVIN_CAST_PATH), {"--numbers", "3.5", "--at", "2018-04-16 12:00:00", "--topic", "求财"});
    QVERIFY(cast.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(cast.readAllStandardOutput()), readingText(w));

    topics->setCurrentIndex(0);
    QVERIFY(!readingText(w).contains("【所占】"));
}

void TestReadingWindow::topicRememberedPerQuestion()
{
    Widget w;
    QVERIFY(showActive(w));
    w.openReading();
    castFor(w, "问财");
    topicBox(w)->setCurrentText("求财");
    castFor(w, "问病"); // a new question starts from the last choice
    QCOMPARE(topicBox(w)->currentText(), QString("求财"));
    topicBox(w)->setCurrentText("疾病");
    QVERIFY(readingText(w).contains("所占　疾病\n"));

    castFor(w, " 问财 "); // as typed, but for white space at the ends
    QCOMPARE(topicBox(w)->currentText(), QString("求财"));
    QVERIFY(readingText(w).contains("所占　求财\n"));
    castFor(w, "问病");
    QCOMPARE(topicBox(w)->currentText(), QString("疾病"));
    castFor(w, "");
    QCOMPARE(topicBox(w)->currentText(), QString("疾病")); // the last choice

    // A question can be set back to no topic, and a record picked in the viewer has no question.
    castFor(w, "问财");
    topicBox(w)->setCurrentIndex(0);
    castFor(w, "问病");
    QCOMPARE(topicBox(w)->currentText(), QString("疾病"));
    castFor(w, "问财");
    QCOMPARE(topicBox(w)->currentIndex(), 0);
    w.showRecord(7, 6, 4);
    QCOMPARE(topicBox(w)->currentIndex(), 0);

    // Kept beyond the window: another main window's reading window reads 问病 for 疾病.
    Widget other;
    QVERIFY(showActive(other));
    castFor(other, "问病");
    other.openReading();
    QCOMPARE(topicBox(other)->currentText(), QString("疾病"));
    QVERIFY(readingText(other).contains("所占　疾病\n"));
}

void TestReadingWindow::qianKunRule()
{
    Widget w;
    QVERIFY(showActive(w));
    w.showRecord(1, 1, 2); // 乾为天, line 2: its changed hexagram 天火同人 has 天风姤 as its nuclear one
    w.openReading();
    auto *rule = child<QCheckBox>(w.readingWindow(), "checkBox_qianKunNuclear");
    QVERIFY(!rule->isChecked());
    QVERIFY(readingText(w).contains("取法　取本卦之互，乾为天。\n"));
    QVERIFY(!readingText(w).contains("互　巽☴　木　体克互　小吉\n"));
    rule->click();
    QVERIFY(readingText(w).contains("取法　乾坤无互，互其变卦：取变卦天火同人之互，天风姤。\n"));
    QVERIFY(readingText(w).contains("互　巽☴　木　体克互　小吉\n"));
    QCOMPARE(w.guaName(child<Gua>(w, "label_hu")), QString("乾为天")); // the main window's 互 stays

    // Remembered: a new reading window starts with the rule on.
    Widget other;
    QVERIFY(showActive(other));
    other.showRecord(1, 1, 2);
    other.openReading();
    QVERIFY(child<QCheckBox>(other.readingWindow(), "checkBox_qianKunNuclear")->isChecked());
    QVERIFY(readingText(other).contains("取法　乾坤无互，互其变卦"));
}

void TestReadingWindow::imagesWindow()
{
    Widget w;
    QVERIFY(showActive(w));
    w.openReading();
    child<QPushButton>(w.readingWindow(), "pushButton_images")->click();
    auto *images = w.readingWindow()->findChild<ImagesWindow *>("Images");
    QVERIFY(images);
    QTRY_VERIFY(images->isVisible());
    QVERIFY(images->isWindow());
    QCOMPARE(images->windowModality(), Qt::NonModal);
    // Pressed again, the button brings the same window back.
    images->close();
    child<QPushButton>(w.readingWindow(), "pushButton_images")->click();
    QCOMPARE(w.readingWindow()->findChildren<ImagesWindow *>().size(), 1);
    QTRY_VERIFY(images->isVisible());
    QCOMPARE(w.size(), QSize(765, 350));
}

void TestReadingWindow::posture()
{
    Widget w;
    QVERIFY(showActive(w));
    castNumbers(w, "3.5"); // no 成卦之数: the asker's posture has nothing to count
    w.openReading();
    auto *posture = child<QComboBox>(w.readingWindow(), "comboBox_posture");
    QVERIFY(!posture->isEnabled());

    // 少年有喜色占: a youth (艮) from the south (离) at 午时, 成卦之数 17.
    casting::Input in;
    in.method = casting::Method::Object;
    in.object = 7;
    in.direction = 3;
    in.hourBranch = 7;
    CalendarLibrary library;
    w.showCasting(casting::cast(in, library));
    QVERIFY(posture->isEnabled());
    QCOMPARE(posture->currentIndex(), 0);
    QVERIFY(readingText(w).contains("应数　未给问者之姿"));
    posture->setCurrentText("立");
    QVERIFY(readingText(w).contains("应数　问者立，如成卦之数：17\n"));
    posture->setCurrentText("行");
    QVERIFY(readingText(w).contains("应数　问者行，成卦之数减半：8.5\n"));

    // The next casting starts without a posture.
    w.showCasting(casting::cast(in, library));
    QCOMPARE(posture->currentIndex(), 0);
}

ZORVIN_WINDOW_TEST_MAIN(TestReadingWindow)
#include "tst_readingwindow.moc"
