// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every window in each language through object names (a few texts each), a change of language from the
// main window's context menu that every open window follows at once and that is remembered, a record
// saved in one language, then listed and shown in the other, and a glyph in the windows' font for every
// character either language shows. Settings and ./info.db go to
// folders of the test's own.
#include "gui/castingwindow.h"
#include "gui/editrecord.h"
#include "gui/imageswindow.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "gui/view.h"
#include "gui/widget.h"
#include "language/language.h"
#include "reading/classics.h"
#include "reading/images.h"
#include "reading/textfile.h"
#include "reading/topics.h"

#include "formtest.h"
#include "recordstest.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QRawFont>
#include <QXmlStreamReader>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using language::Language;

Q_DECLARE_METATYPE(language::Language)

namespace {

// Casts from numbers on 2018-04-16 12:00 (hour 午): 3.5 gives 火风鼎 with line 2 moving.
void castNumbers(Widget &w, const QString &numbers)
{
    enterDate(w, "2018", "4", "16", 12, 0, 0);
    child<QRadioButton>(w, "radioButton_Nums")->click();
    child<QLineEdit>(w, "lineEdit_num")->setText(numbers);
    press(&w, "pushButton_star");
}

QMenu *openContextMenu(Widget &w)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), w.mapToGlobal(QPoint(300, 300)));
    QApplication::sendEvent(&w, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Chooses a language as the user does: the main window's context menu, 语言, then the language.
void chooseFromMenu(Widget &w, Language language)
{
    QMenu *menu = openContextMenu(w);
    QVERIFY(menu);
    auto *choice = menu->findChild<QAction *>("action_language_" + language::code(language));
    QVERIFY(choice);
    choice->trigger();
    menu->close();
}

// Every text a window shows in its own widgets: title, labels, buttons, combo box items, tool tips,
// in a fixed order; the same list before and after a change of language and back means the window is
// as it was.
QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        texts << widget->objectName() + ':' + widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    return texts;
}

QString castingMessage(CastingWindow *c)
{
    return child<QLabel>(c, "label_message")->text();
}

} // namespace

class TestLanguageWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyWindowInEachLanguage_data();
    void everyWindowInEachLanguage();
    void changeFollowedAtOnceAndRemembered();
    void recordAcrossLanguages_data();
    void recordAcrossLanguages();
    void everyCharacterHasAGlyph_data();
    void everyCharacterHasAGlyph();

private:
    QTemporaryDir settingsDir;
    std::optional<WorkFolder> work;
    std::optional<MessageLog> quiet; // no casting trace in the test log
};

void TestLanguageWindows::initTestCase()
{
    // The choice is kept with QSettings: in a folder of the test's own, never the user's, nor the test
    // location that other window tests share while they run beside this one.
    QVERIFY(settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QVERIFY2(QSettings("Zorvin", "Zorvin").fileName().startsWith(settingsDir.path()),
             qPrintable(QSettings("Zorvin", "Zorvin").fileName()));
}

void TestLanguageWindows::init()
{
    QSettings("Zorvin", "Zorvin").clear();
    work.emplace();
    QVERIFY(work->isValid());
    quiet.emplace();
}

void TestLanguageWindows::cleanup()
{
    quiet.reset();
    for (QWidget *top : QApplication::topLevelWidgets())
        top->close();
    settle();
    language::apply(Language::Simplified);
    settle();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    work.reset();
}

void TestLanguageWindows::everyWindowInEachLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("simplified") << Language::Simplified
                                << QStringList{"Korvale梅花易数排盘 V", "占测[F8]", "本:火风鼎", "没有输入数字",
                                               "复制", "【经文】", "物数", "北（坎☵）", "已起卦：",
                                               "Korvale梅花-八卦万物属类", "兑☱", "名称:", "火风鼎2",
                                               "Korvale梅花-查看记录", "名称", "Korvale梅花-编辑记录"};
    QTest::newRow("traditional") << Language::Traditional
                                 << QStringList{"Korvale梅花易數排盤 V", "占測[F8]", "本:火風鼎", "沒有輸入數字",
                                                "複製", "【經文】", "物數", "北（坎☵）", "已起卦：",
                                                "Korvale梅花-八卦萬物屬類", "兌☱", "名稱:", "火風鼎2",
                                                "Korvale梅花-查看記錄", "名稱", "Korvale梅花-編輯記錄"};
}

void TestLanguageWindows::everyWindowInEachLanguage()
{
    QFETCH(Language, language);
    QFETCH(QStringList, texts);
    language::apply(language);
    auto expect = [&texts](int i) { return texts.at(i); };

    // The main window, a casting, a warning.
    Widget w;
    QVERIFY(showActive(w));
    QVERIFY(w.windowTitle().startsWith(expect(0)));
    QCOMPARE(child<QPushButton>(w, "pushButton_star")->text(), expect(1));
    castNumbers(w, "3.5");
    QVERIFY(w.windowTitle().contains("[戊戌-丙辰-戊寅-戊午]"));
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), expect(2));
    {
        BoxAnswer answer;
        castNumbers(w, QString());
        QCOMPARE(answer.titles, QStringList{expect(3)});
    }

    // The reading window and its 类象 window.
    w.openReading();
    ReadingWindow *reading = w.readingWindow();
    QTRY_VERIFY(reading->isVisible());
    QCOMPARE(child<QPushButton>(reading, "pushButton_copy")->text(), expect(4));
    QVERIFY(reading->text().contains(expect(5)));
    press(reading, "pushButton_images");
    auto *images = reading->findChild<ImagesWindow *>();
    QVERIFY(images);
    QCOMPARE(images->windowTitle(), expect(9));
    auto *tree = child<QTreeWidget>(images, "treeWidget_images");
    QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), expect(10));

    // The casting window.
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    QCOMPARE(child<QTabWidget>(c, "tabWidget_methods")->tabText(0), expect(6));
    QCOMPARE(child<QComboBox>(c, "comboBox_direction")->itemText(0), expect(7));
    press(c, "pushButton_cast");
    QVERIFY2(castingMessage(c).startsWith(expect(8)), qPrintable(castingMessage(c)));

    // The save dialog, the viewer and the record editor, each modal in its turn.
    w.showRecord(3, 5, 2);
    press(&w, "pushButton_save");
    QTRY_VERIFY(visibleTopLevel<Save>());
    Save *save = visibleTopLevel<Save>();
    QCOMPARE(child<QLabel>(save, "label")->text(), expect(11));
    QCOMPARE(recordFields(save).title, expect(12));
    fillRecord(save, {expect(12), "q", "n", QDateTime()});
    press(save, "pushButton_save");
    QTRY_VERIFY(!visibleTopLevel<Save>());
    press(&w, "pushButton_view");
    View *view = visibleTopLevel<View>();
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), expect(13));
    auto *table = child<QTableView>(view, "tableView");
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), expect(14));
    clickCell(table, 0, 0);
    view->findChild<QAction *>("action_edit")->trigger();
    QTRY_VERIFY(visibleTopLevel<EditRecord>());
    QCOMPARE(visibleTopLevel<EditRecord>()->windowTitle(), expect(15));
}

void TestLanguageWindows::changeFollowedAtOnceAndRemembered()
{
    Widget w;
    QVERIFY(showActive(w));
    const QStringList untouched = shownTexts(&w);
    castNumbers(w, "3.5");
    w.openReading();
    ReadingWindow *reading = w.readingWindow();
    press(reading, "pushButton_images");
    auto *images = reading->findChild<ImagesWindow *>();
    child<QLineEdit>(images, "lineEdit_search")->setText("马");
    w.openCasting();
    CastingWindow *c = w.castingWindow();
    child<QTabWidget>(c, "tabWidget_methods")->setCurrentWidget(child<QWidget>(c, "page_object"));
    auto *objects = child<QListWidget>(c, "listWidget_objects");
    objects->setCurrentItem(objects->findItems("老人　乾☰ · 人物", Qt::MatchExactly).value(0)); // in the north (坎) at 午
    child<QRadioButton>(c, "radioButton_hourBranch")->setChecked(true);
    child<QComboBox>(c, "comboBox_hourBranch")->setCurrentIndex(6);
    press(c, "pushButton_cast");
    QVERIFY(w.isActiveWindow() || QTest::qWaitForWindowActive(&w));

    const QStringList mainTexts = shownTexts(&w);
    const QString readingText = reading->text();
    const QString found = child<QLabel>(images, "label_found")->text();
    const QString message = castingMessage(c);
    const QString picked = child<QListWidget>(c, "listWidget_objects")->currentItem()->text();
    QVERIFY(readingText.contains("物卦乾☰"));

    chooseFromMenu(w, Language::Traditional);
    QCOMPARE(language::current(), Language::Traditional);
    QCOMPARE(language::remembered(), std::optional<Language>(Language::Traditional));
    // The title keeps its pillars, the figures their names; the reading is read again from the
    // traditional masters; the casting window names its lists and its message anew, the object picked
    // still picked; the 类象 window shows its tree and what it found.
    QTRY_VERIFY(w.windowTitle().startsWith("Korvale梅花易數排盤 V"));
    QVERIFY(w.windowTitle().contains("[戊戌-丙辰-戊寅-戊午]"));
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), QString("本:天水訟"));
    QCOMPARE(child<QLabel>(w, "label_bianName")->text(), QString("變:天地否"));
    QCOMPARE(child<QPushButton>(w, "pushButton_view")->text(), QString("查看記錄[Ctrl+E]"));
    QCOMPARE(child<QLabel>(&w, "label_ben")->toolTip(), QString("雙擊查看解卦 (F9)"));
    QTRY_VERIFY(reading->text().startsWith("梅花易數 · 解卦"));
    QVERIFY(reading->text().contains("物卦乾☰"));
    QVERIFY(reading->text().contains("【經文】"));
    QCOMPARE(child<QComboBox>(reading, "comboBox_topic")->itemText(10), QString("求財"));
    QCOMPARE(castingMessage(c), QString("已起卦：天水訟，第2爻動。"));
    QCOMPARE(child<QTabWidget>(c, "tabWidget_methods")->tabText(0), QString("物數"));
    QVERIFY(child<QListWidget>(c, "listWidget_objects")->currentItem()->text().endsWith("乾☰ · 人物"));
    QCOMPARE(child<QComboBox>(c, "comboBox_direction")->itemText(2), QString("東（震☳）"));
    QCOMPARE(images->windowTitle(), QString("Korvale梅花-八卦萬物屬類"));
    // What was typed is searched again, now among the traditional master's things; traditional quotes with 「」.
    QCOMPARE(child<QLabel>(images, "label_found")->text(), QString("「马」不在八卦萬物屬類之中。"));
    child<QLineEdit>(images, "lineEdit_search")->setText("馬");
    QVERIFY2(child<QLabel>(images, "label_found")->text().startsWith("「馬」見於 乾"),
             qPrintable(child<QLabel>(images, "label_found")->text()));
    QMenu *menu = openContextMenu(w);
    QVERIFY(menu->findChild<QAction *>("action_language_zh-Hant")->isChecked());
    QVERIFY(!menu->findChild<QAction *>("action_language_zh-Hans")->isChecked());
    menu->close();

    // And back: every window exactly as it was.
    child<QLineEdit>(images, "lineEdit_search")->setText("马");
    chooseFromMenu(w, Language::Simplified);
    QCOMPARE(language::remembered(), std::optional<Language>(Language::Simplified));
    QTRY_COMPARE(shownTexts(&w), mainTexts);
    QTRY_COMPARE(reading->text(), readingText);
    QCOMPARE(castingMessage(c), message);
    QCOMPARE(child<QListWidget>(c, "listWidget_objects")->currentItem()->text(), picked);
    QCOMPARE(child<QLabel>(images, "label_found")->text(), found);

    // A main window that never cast is as it always was, before and after.
    Widget fresh;
    QCOMPARE(shownTexts(&fresh), untouched);
}

void TestLanguageWindows::recordAcrossLanguages_data()
{
    QTest::addColumn<Language>("savedIn");
    QTest::addColumn<Language>("shownIn");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("shown");
    QTest::newRow("saved traditional, shown simplified")
        << Language::Traditional << Language::Simplified << "火風鼎2" << "名称" << "本:火风鼎";
    QTest::newRow("saved simplified, shown traditional")
        << Language::Simplified << Language::Traditional << "火风鼎2" << "名稱" << "本:火風鼎";
}

void TestLanguageWindows::recordAcrossLanguages()
{
    QFETCH(Language, savedIn);
    QFETCH(Language, shownIn);
    QFETCH(QString, stored);
    QFETCH(QString, header);
    QFETCH(QString, shown);

    Widget w;
    QVERIFY(showActive(w));
    w.chooseLanguage(savedIn);
    castNumbers(w, "3.5");
    child<QLineEdit>(w, "lineEdit_what")->setText("问出行");
    press(&w, "pushButton_save");
    QTRY_VERIFY(visibleTopLevel<Save>());
    Save *save = visibleTopLevel<Save>();
    RecordFields fields = recordFields(save);
    QCOMPARE(fields.title, stored); // the name shown when saved
    fields.outcome = QStringLiteral("应");
    fillRecord(save, fields);
    press(save, "pushButton_save");
    QTRY_VERIFY(!visibleTopLevel<Save>());
    // What is stored is what was shown and typed, in the script of its day.
    QCOMPARE(query(kAllColumns).value(0).mid(0, 2), (QStringList{stored, "问出行"}));

    w.chooseLanguage(shownIn);
    QTRY_VERIFY(w.windowTitle().startsWith(shownIn == Language::Traditional ? "Korvale梅花易數" : "Korvale梅花易数"));
    w.showRecord(1, 1, 1); // something else on display first
    press(&w, "pushButton_view");
    View *view = visibleTopLevel<View>();
    QVERIFY(view);
    auto *table = child<QTableView>(view, "tableView");
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), header);
    QCOMPARE(table->model()->index(0, 0).data().toString(), stored); // listed as stored
    clickCell(table, 0, 0);
    QCOMPARE(child<QLabel>(w, "label_benName")->text(), shown); // shown in the language of now
    QCOMPARE((QList<int>{w.shang, w.xia, w.dong}), (QList<int>{3, 5, 2}));
}

void TestLanguageWindows::everyCharacterHasAGlyph_data()
{
    // The entries of the data files (comments are not shown) and every translation.
    QTest::addColumn<QString>("text");
    for (const reading::Script script : {reading::Script::Simplified, reading::Script::Traditional}) {
        const QString name = script == reading::Script::Simplified ? "simplified" : "traditional";
        const QByteArray files[] = {reading::compiledClassicsFile(script), reading::compiledImagesFile(script),
                                    reading::compiledTopicsFile(script)};
        QString text;
        for (const QByteArray &file : files) {
            QString decoded;
            QVector<reading::TextLine> lines;
            int bad = 0, end = 0;
            QVERIFY(reading::entryLines(file, &decoded, &lines, &bad, &end));
            for (const reading::TextLine &line : lines)
                text += line.text;
        }
        QTest::newRow(qPrintable("the " + name + " masters")) << text;
    }
    QFile ts(QStringLiteral(ZORVIN_TRANSLATION_SOURCE));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QString translations;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation"))
            translations += xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(translations.size() > 1000);
    QTest::newRow("the traditional translation") << translations;
}

void TestLanguageWindows::everyCharacterHasAGlyph()
{
    // The windows ask for 微软雅黑 and SimSun, which stand for the CJK family of the machine (WenQuanYi
    // Micro Hei with the Debian package): a character it lacks would come from another font, or as a box.
    QFETCH(QString, text);
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("微软雅黑")));
    QVERIFY(font.isValid());
    QString missing;
    for (const uint c : text.toUcs4()) {
        if (c > 0x7F && !QChar::isSpace(c) && !font.supportsCharacter(c) && !missing.contains(QString::fromUcs4(&c, 1)))
            missing += QString::fromUcs4(&c, 1);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(font.familyName() + ": no glyph for " + missing));
}

ZORVIN_WINDOW_TEST_MAIN(TestLanguageWindows)
#include "tst_languagewindows.moc"
