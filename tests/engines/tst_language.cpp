// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language: locale names and preferred languages by table, the remembered choice and --lang over
// it, the translation installed and removed, the hexagram names against the masters of each script,
// and castings read in both languages, which differ in nothing but the script. Settings go to a folder
// of the test's own.
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "casting/hexagram.h"
#include "json/json.h"
#include "language/language.h"
#include "reading/classics.h"
#include "reading/reading.h"
#include "reading/render.h"
#include "reading/renderjson.h"

#include "castingtest.h"

#include <QCommandLineParser>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using language::Language;

// Tests of language selection, installed translations and bilingual rendering, run by QtTest
// against tables of rows. The language in force, the message language and the stored choice belong
// to the whole process, so the tests share them: the settings are first moved or saved, then
// emptied before a test, and simplified texts with English messages are put back after it. The
// bilingual tests render one input under both languages and walk the results side by side. The
// metatype declarations let these types be columns of the test tables, and a type used as a new
// column needs one too.
Q_DECLARE_METATYPE(language::Language)
Q_DECLARE_METATYPE(language::Use)
Q_DECLARE_METATYPE(language::Messages)
Q_DECLARE_METATYPE(casting::Input)
Q_DECLARE_METATYPE(reading::Topic)

namespace {

constexpr Language Hans = Language::Simplified;
constexpr Language Hant = Language::Traditional;

// Takes one UTF-16 unit, so it knows the basic block and Extension A. Characters beyond the Basic
// Multilingual Plane come as surrogate pairs, whose halves fall outside both ranges, and a
// difference between two of those is reported.
bool isHan(QChar c)
{
    return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0x3400 && c.unicode() <= 0x4DBF);
}

// Empty when the two texts differ in nothing but Chinese characters standing for each other one for
// one; else where they first differ otherwise.
QString scriptOnlyDifference(const QString &a, const QString &b)
{
    // Comes before the loop, which bounds its index by a alone and would run past the end of a
    // shorter b. Two empty texts agree.
    if (a.size() != b.size())
        return QStringLiteral("lengths %1 and %2: \"%3\" / \"%4\"").arg(a.size()).arg(b.size()).arg(a, b);
    for (int i = 0; i < a.size(); ++i) {
        // Unequal characters pass when both are Chinese, as 财 against 財. A digit against another
        // digit, or a Chinese character against a letter, is a difference.
        if (a.at(i) != b.at(i) && !(isHan(a.at(i)) && isHan(b.at(i))))
            return QStringLiteral("at %1: \"%2\" / \"%3\"").arg(i).arg(a, b);
    }
    return QString();
}

// Walks two JSON documents side by side: the same keys in the same order, the same types, the same
// numbers, booleans and nulls, and strings that differ only in script. Counts the strings that differ.
QString compareJson(const json::Value &a, const json::Value &b, const QString &path, int *differing)
{
    // With the types known to be equal, the branches below need ask only a which kind it is.
    if (a.type() != b.type())
        return path + QStringLiteral(": types differ");
    if (a.is_object()) {
        if (a.size() != b.size())
            return path + QStringLiteral(": keys differ");
        // The equal sizes let ib move along without a check of its own. Keys are compared pair by
        // pair as the two objects iterate, so the same keys in another order are a fault.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return path + QStringLiteral(": key %1 / %2").arg(QString::fromStdString(ia.key()),
                                                                    QString::fromStdString(ib.key()));
            // The path grows on the way down, to something like reading.reading.images[0].role, so
            // that a fault names its place. The first fault ends the walk, and the count in
            // differing is complete only when the result is empty.
            const QString fault = compareJson(*ia, *ib, path + '.' + QString::fromStdString(ia.key()), differing);
            if (!fault.isEmpty())
                return fault;
        }
        return QString();
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return path + QStringLiteral(": lengths differ");
        for (size_t i = 0; i < a.size(); ++i) {
            const QString fault = compareJson(a[i], b[i], path + QStringLiteral("[%1]").arg(i), differing);
            if (!fault.isEmpty())
                return fault;
        }
        return QString();
    }
    if (a.is_string()) {
        // The count is kept apart from the fault: 体 against 體 adds one and is no fault, while
        // equal strings add nothing. The caller uses it to see that a translation took place at
        // all.
        const QString sa = a.get<QString>(), sb = b.get<QString>();
        *differing += sa != sb;
        const QString fault = scriptOnlyDifference(sa, sb);
        return fault.isEmpty() ? QString() : path + QStringLiteral(" ") + fault;
    }
    // What is left are numbers, booleans and nulls, which have no script and must be equal.
    return a == b ? QString() : path + QStringLiteral(": values differ");
}

// One reading in all three output forms, held by value, so that it can still be compared after the
// language has been changed and the casting is gone.
struct Rendered
{
    bool cast = false;
    json::Value json;
    QString text;
    QString html;
};

// Casts, reads and renders the input from the start under the given language. That language stays
// in force on return; cleanup() puts the simplified one back.
Rendered readIn(Language language, const casting::Input &in, reading::Topic topic)
{
    // Goes before the library, the casting and the reading are made, so that no text in them dates
    // from the language of the call before.
    language::apply(language);
    CalendarLibrary library;
    reading::Options options;
    options.topic = topic;
    const casting::Casting c = casting::cast(in, library);
    const reading::Reading r = reading::read(c, options);
    // Fills Rendered by position: the order here must follow the order of its fields.
    return {c.isCast(), reading::toJson(r), reading::toText(r), reading::toHtml(r)};
}

} // namespace

// QtTest runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for its namesake and is not a test itself. init() and cleanup() run around each row, so
// one row leaves no language or remembered choice to the next.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void localeNames_data();
    void localeNames();
    void preferredLanguages_data();
    void preferredLanguages();
    void codes();
    void rememberedChoice();
    void commandLine_data();
    void commandLine();
    void translationInstalledAndRemoved();
    void qtOwnTranslationForTheWindows_data();
    void qtOwnTranslationForTheWindows();
    void messagesForLocale_data();
    void messagesForLocale();
    void messagesFromArguments();
    void messagesTranslated_data();
    void messagesTranslated();
    void hexagramNamesAgreeWithTheMasters_data();
    void hexagramNamesAgreeWithTheMasters();
    void castingReadInBothLanguages_data();
    void castingReadInBothLanguages();
    void charactersCountedInTheLanguage_data();
    void charactersCountedInTheLanguage();

private:
    // The folder is deleted together with the test object, after the last test has run.
    QTemporaryDir settingsDir;
    // Stays invalid when nothing was stored, which cleanupTestCase() tells apart from a stored
    // value.
    QVariant savedChoice; // Windows: the user's own choice, put back at the end
};

void TestLanguage::initTestCase()
{
    // The choice is kept with QSettings: in a folder of the test's own, never the user's, nor the test
    // location that other window tests share while they run beside this one.
#ifdef Q_OS_WIN
    // Windows keeps it in the registry, which has no folder of the test's own: the user's choice is put back
    // when the test ends.
    savedChoice = QSettings(language::kSettingsOrganisation, language::kSettingsApplication)
                      .value(language::kSettingsKey);
#else
    QVERIFY(settingsDir.isValid());
    // Must come before the first QSettings is made, since the path counts only for objects created
    // after it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // Qt ignores a path set for native settings on some platforms, so the file name really in use
    // is checked. init() empties these settings before each test; a failure here stops the run
    // before that can happen.
    QVERIFY2(QSettings("Zorvin", "Zorvin").fileName().startsWith(settingsDir.path()),
             qPrintable(QSettings("Zorvin", "Zorvin").fileName()));
#endif
}

void TestLanguage::cleanupTestCase()
{
#ifdef Q_OS_WIN
    QSettings settings(language::kSettingsOrganisation, language::kSettingsApplication);
    // Without a stored value at the start the key is removed, since writing an invalid one back
    // would leave an entry that was not there before.
    if (savedChoice.isValid())
        settings.setValue(language::kSettingsKey, savedChoice);
    else
        settings.remove(language::kSettingsKey);
#endif
}

void TestLanguage::init()
{
    // Starts each row with no remembered choice. rememberedChoice() expects none at its beginning,
    // and commandLine() compares the stored value with its own row.
    QSettings("Zorvin", "Zorvin").clear();
}

void TestLanguage::cleanup()
{
    // Runs after a failed test as well, so a test that stops halfway under traditional Chinese
    // does not upset the next one. The empty message language means English.
    language::apply(Hans);
    language::applyMessages(std::nullopt);
}

// The rules behind the rows: a script in the name decides before the region; without one, Taiwan,
// Hong Kong and Macau mean traditional; whatever is left, an empty name included, is simplified.
// Codeset and modifier do not count, and hyphen or underscore and the case of the script make no
// difference.
void TestLanguage::localeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Language>("expected");
    QTest::newRow("Taiwan") << "zh_TW.UTF-8" << Hant;
    QTest::newRow("Hong Kong") << "zh_HK.UTF-8" << Hant;
    QTest::newRow("Macau") << "zh_MO" << Hant;
    QTest::newRow("Big5 codeset") << "zh_TW.Big5" << Hant;
    QTest::newRow("BCP 47 form") << "zh-TW" << Hant;
    QTest::newRow("script Hant alone") << "zh_Hant" << Hant;
    QTest::newRow("script Hant in the mainland") << "zh_Hant_CN" << Hant;
    QTest::newRow("script Hant, lower case, modifier") << "zh-hant-sg@stroke" << Hant;
    QTest::newRow("script Hans in Hong Kong") << "zh_Hans_HK" << Hans;
    QTest::newRow("mainland") << "zh_CN.UTF-8" << Hans;
    QTest::newRow("Singapore") << "zh_SG.GBK" << Hans;
    QTest::newRow("Chinese without a region") << "zh" << Hans;
    QTest::newRow("English in the US") << "en_US.UTF-8" << Hans;
    // The region counts only together with Chinese: HK after en does not give traditional.
    QTest::newRow("English in Hong Kong") << "en_HK.UTF-8" << Hans;
    QTest::newRow("C") << "C" << Hans;
    QTest::newRow("POSIX") << "POSIX" << Hans;
    QTest::newRow("nothing") << "" << Hans;
}

void TestLanguage::localeNames()
{
    QFETCH(QString, name);
    QFETCH(Language, expected);
    QCOMPARE(language::fromLocaleName(name), expected);
}

// The list is in order of preference and its first Chinese entry decides. Entries in other
// languages are passed over, so en-US, en, zh-TW gives traditional.
void TestLanguage::preferredLanguages_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<Language>("expected");
    QTest::newRow("traditional first") << QStringList{"zh-TW", "zh-CN"} << Hant;
    QTest::newRow("simplified first") << QStringList{"zh-CN", "zh-TW"} << Hans;
    QTest::newRow("English, then Taiwan") << QStringList{"en-US", "en", "zh-TW"} << Hant;
    QTest::newRow("script subtag") << QStringList{"zh-Hant-HK"} << Hant;
    QTest::newRow("no Chinese") << QStringList{"fr-FR", "en"} << Hans;
    // The language part is compared whole. Were it enough to begin with zh, the TW here would give
    // traditional.
    QTest::newRow("a language that begins with zh but is not Chinese") << QStringList{"zha-TW"} << Hans;
    QTest::newRow("none") << QStringList{} << Hans;
}

void TestLanguage::preferredLanguages()
{
    QFETCH(QStringList, languages);
    QFETCH(Language, expected);
    QCOMPARE(language::fromUiLanguages(languages), expected);
}

void TestLanguage::codes()
{
    for (const Language l : {Hans, Hant})
        QCOMPARE(language::fromCode(language::code(l)), std::optional<Language>(l));
    QCOMPARE(language::code(Hant), QString("zh-Hant"));
    // Codes are exact, unlike locale names: neither a region in place of the script nor another
    // case is accepted.
    QVERIFY(!language::fromCode("zh-TW"));
    QVERIFY(!language::fromCode("zh-hant"));
    QVERIFY(!language::fromCode(""));
}

void TestLanguage::rememberedChoice()
{
    QVERIFY(!language::remembered());
    // Compared with systemLanguage() and not with a fixed language, because the result depends on
    // the machine the test runs on.
    QCOMPARE(language::preferred(), language::systemLanguage());

    // Simplified comes last, which is why the stored value below is zh-Hans.
    for (const Language l : {Hant, Hans}) {
        language::remember(l);
        QCOMPARE(language::remembered(), std::optional<Language>(l));
        QCOMPARE(language::preferred(), l);
    }
    // Reads the setting directly, not through remembered(), and so pins the key and the spelling
    // on disk. Changing either would lose the choices users have already stored.
    QCOMPARE(QSettings("Zorvin", "Zorvin").value("language").toString(), QString("zh-Hans"));

    // A value the program did not write is no choice.
    QSettings("Zorvin", "Zorvin").setValue("language", "klingon");
    QVERIFY(!language::remembered());
    QCOMPARE(language::preferred(), language::systemLanguage());
}

void TestLanguage::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Used twice: stored before the parsing, and expected unchanged in the settings afterwards.
    QTest::addColumn<QString>("remembered"); // empty: none
    QTest::addColumn<Language>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("--lang over a remembered choice") << QStringList{"--lang", "zh-Hant"} << "zh-Hans" << Hant << true;
    QTest::newRow("--lang=") << QStringList{"--lang=zh-Hans"} << "zh-Hant" << Hans << true;
    QTest::newRow("no --lang: the remembered choice") << QStringList{} << "zh-Hant" << Hant << true;
    // A locale name is no code for --lang. With ok false the expected language is not compared.
    QTest::newRow("not a code") << QStringList{"--lang", "zh_TW"} << "" << Hans << false;
}

void TestLanguage::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, remembered);
    QFETCH(Language, expected);
    QFETCH(bool, ok);
    // The optional is dereferenced unchecked, so a row may hold only a valid code or an empty
    // string.
    if (!remembered.isEmpty())
        language::remember(*language::fromCode(remembered));
    QCommandLineParser parser;
    parser.addOption(language::commandLineOption());
    // parse() reports an error by its result, where process() would end the test program. The
    // first entry stands for the program's name and is not read as an argument.
    QVERIFY(parser.parse(QStringList{"program"} + arguments));
    Language chosen = Hans;
    QString error;
    QCOMPARE(language::fromCommandLine(parser, &chosen, &error), ok);
    if (ok) {
        QCOMPARE(chosen, expected);
        QVERIFY(error.isEmpty());
    } else {
        QVERIFY2(error.contains("zh-Hans or zh-Hant"), qPrintable(error));
    }
    // Only the menu remembers: a command line leaves the settings as they were.
    QCOMPARE(QSettings("Zorvin", "Zorvin").value("language").toString(), remembered);
}

void TestLanguage::translationInstalledAndRemoved()
{
    // Holds because cleanup() put simplified Chinese back after the test before.
    QCOMPARE(language::current(), Hans);
    // Trigrams are given by number, upper first: 1 over 7 is heaven over mountain, 天山. The last
    // character is 遁 in one script and 遯 in the other, so the name shows which translation is in
    // force.
    QCOMPARE(hexagram::name(1, 7), QString("天山遁"));

    QVERIFY(language::apply(Hant));
    QCOMPARE(language::current(), Hant);
    QCOMPARE(hexagram::name(1, 7), QString("天山遯"));
    QCOMPARE(hexagram::trigramName(2), QString("兌"));
    QCOMPARE(reading::topicName(reading::Topic::Wealth), QString("求財"));
    // 6 over 5 is water over wind, 井, written alike in both scripts. 3 over 6 below is fire over
    // water, whose name does change, 未济 to 未濟.
    QCOMPARE(reading::classicTexts(hexagram::primaryLines(6, 5)).name, QString("井"));
    QCOMPARE(reading::classicTexts(hexagram::primaryLines(3, 6)).name, QString("未濟"));
    QVERIFY(language::apply(Hant)); // twice changes nothing

    // Going back must also undo the texts of the classics, not just the hexagram names.
    QVERIFY(language::apply(Hans));
    QCOMPARE(hexagram::name(1, 7), QString("天山遁"));
    QCOMPARE(reading::classicTexts(hexagram::primaryLines(3, 6)).name, QString("未济"));
}

void TestLanguage::qtOwnTranslationForTheWindows_data()
{
    // Qt's own boxes (context QPlatformTheme) speak traditional Chinese with the windows in traditional;
    // the simplified program keeps them as they are, and a command-line program never takes them.
    QTest::addColumn<Language>("language");
    QTest::addColumn<language::Use>("use");
    QTest::addColumn<bool>("translated");
    QTest::newRow("traditional windows") << Hant << language::Use::Windows << true;
    QTest::newRow("simplified windows") << Hans << language::Use::Windows << false;
    QTest::newRow("traditional on the command line") << Hant << language::Use::CommandLine << false;
}

void TestLanguage::qtOwnTranslationForTheWindows()
{
    QFETCH(Language, language);
    QFETCH(language::Use, use);
    QFETCH(bool, translated);
    QVERIFY(language::apply(language, use));
    QCOMPARE(language::qtTranslationInstalled(), translated);
    // translate() returns the source text when no installed translation has it, so an unchanged
    // Cancel means that Qt's own translation is absent.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QVERIFY2((cancel != QLatin1String("Cancel")) == translated, qPrintable(cancel));
    if (translated)
        QCOMPARE(cancel, QStringLiteral("取消"));
    // Going back to simplified has to take Qt's translation out again, whichever use the row had.
    QVERIFY(language::apply(Hans));
    QVERIFY(!language::qtTranslationInstalled());
}

// The order the rows lay down: LC_ALL, then LC_MESSAGES, then LANG gives the locale. If that is C
// or POSIX the messages are English; otherwise a LANGUAGE that is set takes its place.
void TestLanguage::messagesForLocale_data()
{
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("messages"); // en, zh-Hans or zh-Hant
    QTest::newRow("nothing set") << "" << "" << "" << "" << "en";
    QTest::newRow("C") << "" << "" << "" << "C" << "en";
    QTest::newRow("C.UTF-8") << "" << "" << "" << "C.UTF-8" << "en";
    // LC_ALL makes the locale POSIX, so neither the Chinese LANGUAGE nor the Chinese LANG is
    // heard.
    QTest::newRow("POSIX over a Chinese LANGUAGE") << "zh_CN" << "POSIX" << "" << "zh_CN.UTF-8" << "en";
    QTest::newRow("en_US") << "" << "" << "" << "en_US.UTF-8" << "en";
    QTest::newRow("de_DE") << "" << "" << "" << "de_DE.UTF-8" << "en";
    QTest::newRow("zh_CN") << "" << "" << "" << "zh_CN.UTF-8" << "zh-Hans";
    QTest::newRow("zh_SG") << "" << "" << "" << "zh_SG.UTF-8" << "zh-Hans";
    QTest::newRow("zh_TW") << "" << "" << "" << "zh_TW.UTF-8" << "zh-Hant";
    QTest::newRow("zh_HK") << "" << "" << "" << "zh_HK.UTF-8" << "zh-Hant";
    QTest::newRow("LC_ALL wins over LANG") << "" << "zh_TW.UTF-8" << "" << "en_US.UTF-8" << "zh-Hant";
    QTest::newRow("LC_MESSAGES wins over LANG") << "" << "" << "en_US.UTF-8" << "zh_CN.UTF-8" << "en";
    // fr is passed over and zh_TW comes before zh_CN, hence traditional. In the next row LANGUAGE
    // has no Chinese, and the messages are English although LANG is Chinese.
    QTest::newRow("LANGUAGE's first Chinese entry") << "fr:zh_TW:zh_CN" << "" << "" << "de_DE.UTF-8" << "zh-Hant";
    QTest::newRow("LANGUAGE without Chinese") << "en:fr" << "" << "" << "zh_CN.UTF-8" << "en";
    QTest::newRow("zhx is not Chinese") << "" << "" << "" << "zhx_XX" << "en";
}

void TestLanguage::messagesForLocale()
{
    QFETCH(QString, languageVariable);
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, messages);
    const language::Messages m = language::messagesForLocale(languageVariable, lcAll, lcMessages, lang);
    // An empty value means English, which has no code of its own in language::code(), so en is put
    // in for the comparison.
    QCOMPARE(m ? language::code(*m) : QStringLiteral("en"), messages);
}

void TestLanguage::messagesFromArguments()
{
    // --lang, known before the arguments are parsed; a wrong one, and none, leave it to the locale.
    qputenv("LANG", "C.UTF-8");
    // These three would be heard before LANG. Removing them keeps the machine's own locale out of
    // the results.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    const QString program = QStringLiteral("zorvin-records");
    QCOMPARE(language::messagesFromArguments({program, "--lang", "zh-Hant", "list"}), language::Messages(Hant));
    QCOMPARE(language::messagesFromArguments({program, "--lang=zh-Hans"}), language::Messages(Hans));
    QCOMPARE(language::messagesFromArguments({program, "--lang", "xx"}), language::Messages());
    QCOMPARE(language::messagesFromArguments({program, "list"}), language::Messages());
    // Under the C locale an ignored --lang and an absent one look alike. With a Chinese LANG the
    // two lines below show the locale being used without --lang, and --lang winning over it.
    qputenv("LANG", "zh_TW.UTF-8");
    QCOMPARE(language::messagesFromArguments({program, "list"}), language::Messages(Hant));
    QCOMPARE(language::messagesFromArguments({program, "--lang", "zh-Hans"}), language::Messages(Hans));
}

void TestLanguage::messagesTranslated_data()
{
    QTest::addColumn<language::Messages>("messages");
    QTest::addColumn<QString>("said");
    // English is the language of the source texts, so the message comes back as it was passed in.
    QTest::newRow("English") << language::Messages() << "no command given";
    QTest::newRow("simplified") << language::Messages(Hans) << "没有给出命令";
    QTest::newRow("traditional") << language::Messages(Hant) << "沒有給出命令";
}

void TestLanguage::messagesTranslated()
{
    // The messages follow their own language, whatever the texts' language: traditional texts under C
    // still give English messages.
    QFETCH(language::Messages, messages);
    QFETCH(QString, said);
    // Every row has traditional texts. The hexagram name at the end shows that applyMessages()
    // left them alone.
    QVERIFY(language::apply(Hant, language::Use::CommandLine));
    language::applyMessages(messages);
    QCOMPARE(language::currentMessages(), messages);
    QCOMPARE(QCoreApplication::translate("zorvin-records", "no command given"), said);
    QCOMPARE(hexagram::name(1, 7), QStringLiteral("天山遯"));
}

void TestLanguage::hexagramNamesAgreeWithTheMasters_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("simplified") << Hans;
    QTest::newRow("traditional") << Hant;
}

void TestLanguage::hexagramNamesAgreeWithTheMasters()
{
    // The program's name of each hexagram ends with its short name in the master of the script (天山遯,
    // 天雷无妄, 水封井); the eight doubled trigrams begin with it (兌為澤).
    QFETCH(Language, language);
    language::apply(language);
    for (int upper = 1; upper <= 8; ++upper) {
        for (int lower = 1; lower <= 8; ++lower) {
            const QString name = hexagram::name(upper, lower);
            const QString classic = reading::classicTexts(hexagram::primaryLines(upper, lower)).name;
            // A doubled trigram takes its name from the trigram, which stands first: 兌為澤 begins
            // with 兌 and ends with the image 澤, so endsWith() would fail for it.
            const bool agrees = upper == lower ? name.startsWith(classic) : name.endsWith(classic);
            QVERIFY2(agrees, qPrintable(name + " / " + classic));
        }
    }
}

void TestLanguage::castingReadInBothLanguages_data()
{
    QTest::addColumn<casting::Input>("input");
    QTest::addColumn<reading::Topic>("topic");
    // The lunar date is given outright, with no solar date to convert. Branches are numbered from
    // 子 as 1, so the hour 9 is 申.
    casting::Input lunar;
    lunar.method = casting::Method::Lunar;
    lunar.lunarYearBranch = 5;
    lunar.lunarMonth = 12;
    lunar.lunarDay = 17;
    lunar.hourBranch = 9;
    casting::Input object = inputAt(casting::Method::Object, "2018", "4", "16", 12, 0);
    object.object = 1;
    object.direction = 5;
    object.objectName = QStringLiteral("老人");
    casting::Input words;
    words.method = casting::Method::Words;
    words.words = QStringLiteral("今日动静如何");
    words.hourBranch = 4;
    QTest::newRow("四柱起卦, 求财") << inputAt(casting::Method::Pillars, "2018", "4", "16", 12, 0) << reading::Topic::Wealth;
    QTest::newRow("from 23:00, 疾病") << inputAt(casting::Method::Numbers, "2019", "2", "4", 23, 30) << reading::Topic::Illness;
    QTest::newRow("a given lunar date, 天时") << lunar << reading::Topic::Weather;
    QTest::newRow("object and direction") << object << reading::Topic::None;
    QTest::newRow("words by tone") << words << reading::Topic::Travel;
}

void TestLanguage::castingReadInBothLanguages()
{
    QFETCH(casting::Input, input);
    QFETCH(reading::Topic, topic);
    // The row sets only date and time, and this method casts from numbers, so they are filled in
    // here.
    if (input.method == casting::Method::Numbers)
        input.numbers = QStringLiteral("3.5");
    const Rendered hans = readIn(Hans, input, topic);
    const Rendered hant = readIn(Hant, input, topic);
    // Two inputs that failed to cast could still agree with each other, so the comparison means
    // something only after this.
    QVERIFY(hans.cast && hant.cast);
    int differing = 0;
    const QString fault = compareJson(hans.json, hant.json, QStringLiteral("reading"), &differing);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // If the translation were not applied, both readings would be the same and compareJson() would
    // find no fault. This count, and the unequal texts below, catch that.
    QVERIFY(differing > 0);
    QVERIFY2(scriptOnlyDifference(hans.text, hant.text).isEmpty(), qPrintable(scriptOnlyDifference(hans.text, hant.text)));
    QVERIFY(hans.text != hant.text);
    QVERIFY(hans.text.startsWith("梅花易数 · 解卦"));
    QVERIFY(hant.text.startsWith("梅花易數 · 解卦"));
    QVERIFY(hant.html.contains("<h2>梅花易數 · 解卦</h2>"));
    // The keys of the 类象 and the roles are the same in every language; the values follow it.
    QVERIFY(hant.json["reading"]["images"][0]["categories"].contains("人物"));
    // The key is 身体 even in the traditional reading, not 身體. Whoever reads the JSON can look it up
    // without knowing the language.
    QVERIFY(hant.json["reading"]["images"][0]["categories"].contains("身体"));
    QCOMPARE(hant.json["reading"]["images"][0]["role"].get<QString>(), QString("体"));
}

void TestLanguage::charactersCountedInTheLanguage_data()
{
    // 汉字起卦 at 午 (7): traditional Chinese counts a traditional character by its own strokes
    // (Unihan's kTotalStrokes), simplified keeps its table, where such a character counts 27.
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("derivation");
    // raw holds the upper, lower and moving numbers before they are reduced. A single character
    // gives the upper one and the hour the lower: 24 strokes, 午 as 7, and 24 + 7 = 31.
    QTest::newRow("觀 in traditional") << Hant << "觀" << "24 7 31" << "「觀」24 畫";
    QTest::newRow("觀 in simplified: 27") << Hans << "觀" << "27 7 34" << "「觀」27 画";
    // With two characters each gives one trigram and the hour is left out: 8, 16 and their sum 24.
    QTest::newRow("東龍 in traditional") << Hant << "東龍" << "8 16 24" << "「東」8 = 8 畫";
    // An odd number of characters puts the smaller part above: 財 alone gives 10, 問 and 書 give 11 +
    // 10 = 21, and the sum is 31.
    QTest::newRow("財問書 in traditional") << Hant << "財問書" << "10 21 31" << "「問書」11+10 = 21 畫";
    QTest::newRow("東龍 in simplified: 27 each") << Hans << "東龍" << "27 27 54" << "「東」27 = 27 画";
    QTest::newRow("a simplified form in traditional: its own count") << Hant << "东龙" << "5 5 10" << "「东」5 = 5 畫";
    QTest::newRow("a letter in traditional: 27") << Hant << "A觀" << "27 24 51" << "「A」27 = 27 畫";
}

void TestLanguage::charactersCountedInTheLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, text);
    QFETCH(QString, raw);
    QFETCH(QString, derivation);
    casting::Input in = inputAt(casting::Method::Characters, "2018", "4", "16", 12, 0);
    in.characters = text;
    language::apply(language);
    // Reads the language in force, so it has to follow apply().
    in.script = reading::currentScript(); // as the windows and command lines pass it
    CalendarLibrary library;
    const casting::Casting c = casting::cast(in, library);
    QVERIFY(c.isCast());
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(c.reduction.raw.upper).arg(c.reduction.raw.lower).arg(c.reduction.raw.moving),
             raw);
    // The derivation is worded in the language in force, 畫 or 画, so the text is made before the
    // language is switched below.
    const QString shown = reading::toText(reading::read(c, reading::Options()));
    QVERIFY2(shown.contains(derivation), qPrintable(shown.section(QLatin1Char('\n'), 0, 8)));
    // The script in the input counts, not the language in force: the same input cast under the other language.
    language::apply(language == Hans ? Hant : Hans);
    // in.script still holds the first language's script. The same upper number and stroke table
    // show that the cast took its count from there.
    const casting::Casting other = casting::cast(in, library);
    QCOMPARE(other.reduction.raw.upper, c.reduction.raw.upper);
    QCOMPARE(other.strokeTable, c.strokeTable);
}

// Makes a QCoreApplication without a window system, which is enough for installing translations.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
