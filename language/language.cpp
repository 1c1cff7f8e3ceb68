// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language choice: locale names, the remembered choice, --lang, and the one translator.
#include "language/language.h"

#include "terminal/terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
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

const QString kOrganisation = QStringLiteral("Zorvin");
const QString kApplication = QStringLiteral("Zorvin");
const QString kTraditionalFile = QStringLiteral(":/translations/zorvin_zh_Hant.qm");

std::atomic<int> currentLanguage{int(Language::Simplified)};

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
    // language[_-]Script?[_-]REGION?, then .codeset and @modifier, which say nothing about the script.
    static const QRegularExpression suffix(QStringLiteral("[.@].*$"));
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList parts = name.trimmed().remove(suffix).split(separators, Qt::SkipEmptyParts);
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
    return fromCode(QSettings(kOrganisation, kApplication).value(QLatin1String(kSettingsKey)).toString());
}

void remember(Language language)
{
    QSettings(kOrganisation, kApplication).setValue(QLatin1String(kSettingsKey), code(language));
}

Language preferred()
{
    return remembered().value_or(systemLanguage());
}

Language current()
{
    return Language(currentLanguage.load());
}

bool apply(Language language)
{
    // One translator for the life of the application, loaded when traditional is first asked for and
    // installed while it is in force.
    static QPointer<QTranslator> translator;
    static bool installed = false;
    const bool traditional = language == Language::Traditional;
    if (traditional && !translator) { // first use, or the application that owned it is gone
        static const bool registered = (initTranslationsResource(), true);
        Q_UNUSED(registered)
        auto *loaded = new QTranslator(QCoreApplication::instance());
        if (!loaded->load(kTraditionalFile)) {
            qWarning("language: cannot load the compiled-in translation %s", qPrintable(kTraditionalFile));
            delete loaded;
            return false;
        }
        translator = loaded;
        installed = false;
    }
    // The language is in force before the windows hear of the change and ask for it.
    currentLanguage = int(language);
    if (translator && traditional != installed) {
        if (traditional)
            QCoreApplication::installTranslator(translator);
        else
            QCoreApplication::removeTranslator(translator);
        installed = traditional;
    }
    return true;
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
        *error = QStringLiteral("--lang must be zh-Hans or zh-Hant, not %1").arg(terminal::quote(parser.value(name)));
        return false;
    }
    *language = *given;
    return true;
}

} // namespace language
