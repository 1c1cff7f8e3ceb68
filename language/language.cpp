// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language choice: locale names, the remembered choice, --lang, and the one translator.
#include "language/language.h"

#include "terminal/terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <atomic>

// The translation is compiled into this static library as a resource, registered only when its
// initialiser is called by name; Q_INIT_RESOURCE declares that initialiser, so it stays outside any
// namespace.
static void initTranslationsResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace language {

namespace {

const QString kTraditionalFile = QStringLiteral(":/translations/zorvin_zh_Hant.qm");

std::atomic<int> currentLanguage{int(Language::Simplified)};
// -1 English, else a Language.
std::atomic<int> currentMessageLanguage{-1};

void registerResource()
{
    static const bool registered = (initTranslationsResource(), true);
    Q_UNUSED(registered)
}

// Where a translation file is: among the program's resources, or in Qt's translations folder.
enum class Place { Resources, QtTranslations };

QString qtTranslations()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

// A translator owned by the application, installed while it is wanted: loaded on first use from
// `file` in its place, removed and installed again as asked. Lives for the life of the program.
class Slot
{
public:
    Slot(QString fileName, Place where)
        : file(std::move(fileName))
        , place(where)
    {
    }

    // Installs (loading first if needed) or removes it; false when it should be installed but cannot
    // be loaded.
    bool set(bool wanted)
    {
        if (wanted && !translator) { // first use, or the application that owned it is gone
            registerResource();
            auto *loaded = new QTranslator(QCoreApplication::instance());
            // Qt's folder is looked up only now: most runs under a plain locale never need it.
            if (!loaded->load(file, place == Place::QtTranslations ? qtTranslations() : QString())) {
                delete loaded;
                return false;
            }
            translator = loaded;
            installed = false;
        }
        if (translator && wanted != installed) {
            if (wanted)
                QCoreApplication::installTranslator(translator);
            else
                QCoreApplication::removeTranslator(translator);
            installed = wanted;
        }
        return true;
    }

    bool isInstalled() const { return translator && installed; }

private:
    QString file;
    Place place;
    QPointer<QTranslator> translator;
    bool installed = false;
};

// A locale name without its .codeset and @modifier, which say nothing about the language or script.
QString withoutCodeset(QString name)
{
    for (const char end : {'.', '@'}) {
        const int at = name.indexOf(QLatin1Char(end));
        if (at >= 0)
            name.truncate(at);
    }
    return name;
}

Slot &qtWindowsSlot()
{
    static Slot slot(QStringLiteral("qtbase_zh_TW"), Place::QtTranslations);
    return slot;
}

} // namespace

QString code(Language language)
{
    return language == Language::Traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
}

std::optional<Language> fromCode(const QString &text)
{
    for (const Language l : {Language::Simplified, Language::Traditional}) {
        if (text == code(l))
            return l;
    }
    return std::nullopt;
}

Language fromLocaleName(const QString &name)
{
    // language[_-]Script?[_-]REGION?, then .codeset and @modifier.
    QString tag = withoutCodeset(name.trimmed());
    const QStringList parts = tag.replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().compare(QLatin1String("zh"), Qt::CaseInsensitive) != 0)
        return Language::Simplified;
    for (const QString &part : parts.mid(1)) {
        if (part.compare(QLatin1String("Hant"), Qt::CaseInsensitive) == 0)
            return Language::Traditional;
        if (part.compare(QLatin1String("Hans"), Qt::CaseInsensitive) == 0)
            return Language::Simplified;
    }
    for (const QString &part : parts.mid(1)) {
        for (const char *region : {"TW", "HK", "MO"}) {
            if (part.compare(QLatin1String(region), Qt::CaseInsensitive) == 0)
                return Language::Traditional;
        }
    }
    return Language::Simplified;
}

Language fromUiLanguages(const QStringList &languages)
{
    for (const QString &name : languages) {
        if (name.startsWith(QLatin1String("zh"), Qt::CaseInsensitive)
            && (name.size() == 2 || name.at(2) == QLatin1Char('-') || name.at(2) == QLatin1Char('_')))
            return fromLocaleName(name);
    }
    return Language::Simplified;
}

Language systemLanguage()
{
    return fromUiLanguages(QLocale::system().uiLanguages());
}

std::optional<Language> remembered()
{
    return fromCode(QSettings(QLatin1String(kSettingsOrganisation), QLatin1String(kSettingsApplication)).value(QLatin1String(kSettingsKey)).toString());
}

void remember(Language language)
{
    QSettings(QLatin1String(kSettingsOrganisation), QLatin1String(kSettingsApplication)).setValue(QLatin1String(kSettingsKey), code(language));
}

Language preferred()
{
    // The system's languages are asked only when nothing is remembered.
    if (const std::optional<Language> chosen = remembered())
        return *chosen;
    return systemLanguage();
}

Language current()
{
    return Language(currentLanguage.load());
}

bool apply(Language language, Use use)
{
    static Slot ours(kTraditionalFile, Place::Resources);
    const bool traditional = language == Language::Traditional;
    if (traditional && !ours.set(true)) {
        qWarning("language: cannot load the compiled-in translation %s", qPrintable(kTraditionalFile));
        return false;
    }
    // The language is in force before the windows hear of the change and ask for it.
    currentLanguage = int(language);
    ours.set(traditional);
    if (use == Use::Windows && !qtWindowsSlot().set(traditional)) {
        qWarning("language: Qt's own translation qtbase_zh_TW is not in %s (Debian package qttranslations5-l10n); "
                 "Qt's dialogs stay in English",
                 qPrintable(qtTranslations()));
    }
    return true;
}

bool qtTranslationInstalled()
{
    return qtWindowsSlot().isInstalled();
}

Messages messagesForLocale(const QString &languageVariable, const QString &lcAll, const QString &lcMessages,
                           const QString &lang)
{
    QString locale;
    for (const QString *v : {&lcAll, &lcMessages, &lang}) {
        if (!v->isEmpty()) {
            locale = *v;
            break;
        }
    }
    // The plain locale: C or POSIX, with a codeset or modifier or without.
    const QString tag = withoutCodeset(locale);
    if (locale.isEmpty() || tag == QLatin1String("C") || tag == QLatin1String("POSIX"))
        return std::nullopt;
    const auto chinese = [](const QString &name) {
        return name.startsWith(QLatin1String("zh"), Qt::CaseInsensitive)
            && (name.size() == 2 || QStringLiteral("-_.@").contains(name.at(2)));
    };
    if (!languageVariable.isEmpty()) {
        for (const QString &entry : languageVariable.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (chinese(entry))
                return fromLocaleName(entry);
        }
        return std::nullopt;
    }
    return chinese(locale) ? Messages(fromLocaleName(locale)) : std::nullopt;
}

Messages systemMessages()
{
    const auto variable = [](const char *name) { return QString::fromLocal8Bit(qgetenv(name)); };
    return messagesForLocale(variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"));
}

Messages messagesFromArguments(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        QString value;
        if (a == QLatin1String("--lang") && i + 1 < arguments.size())
            value = arguments.at(i + 1);
        else if (a.startsWith(QLatin1String("--lang=")))
            value = a.mid(7);
        else
            continue;
        if (const std::optional<Language> given = fromCode(value))
            return given;
        break; // a wrong --lang is refused in the language of the locale
    }
    return systemMessages();
}

void applyMessages(Messages messages)
{
    static Slot oursHans(QStringLiteral(":/translations/zorvin_messages_zh_Hans.qm"), Place::Resources);
    static Slot oursHant(QStringLiteral(":/translations/zorvin_messages_zh_Hant.qm"), Place::Resources);
    static Slot qtHans(QStringLiteral("qtbase_zh_CN"), Place::QtTranslations);
    static Slot qtHant(QStringLiteral("qtbase_zh_TW"), Place::QtTranslations);
    const bool hans = messages == Language::Simplified, hant = messages == Language::Traditional;
    // Qt's own first, so that ours, installed later, is asked first. Qt's may be missing: the option
    // parser's few errors then stay in English.
    qtHans.set(hans);
    qtHant.set(hant);
    if (!oursHans.set(hans) || !oursHant.set(hant))
        qWarning("language: cannot load the compiled-in translation of the messages");
    currentMessageLanguage = messages ? int(*messages) : -1;
}

Messages currentMessages()
{
    const int m = currentMessageLanguage.load();
    return m < 0 ? std::nullopt : Messages(Language(m));
}

QCommandLineOption commandLineOption()
{
    return QCommandLineOption(QStringLiteral("lang"),
                              QStringLiteral("Speak zh-Hans (simplified Chinese) or zh-Hant (traditional Chinese) "
                                             "for this run, whatever the system locale and the choice kept in "
                                             "the settings say; the choice is not kept."),
                              QStringLiteral("zh-Hans|zh-Hant"));
}

bool fromCommandLine(const QCommandLineParser &parser, Language *language, QString *error)
{
    const QString name = commandLineOption().names().first();
    if (!parser.isSet(name)) {
        *language = preferred();
        return true;
    }
    const std::optional<Language> given = fromCode(parser.value(name));
    if (!given) {
        *error = QCoreApplication::translate("language", "--lang must be zh-Hans or zh-Hant, not %1")
                     .arg(terminal::quote(parser.value(name)));
        return false;
    }
    *language = *given;
    return true;
}

} // namespace language
