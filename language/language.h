// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language the program speaks: simplified Chinese as written, or traditional Chinese through the
// compiled-in translation; chosen from the system locale, an explicit choice that is remembered, or
// --lang for one run (no widgets).
#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace language {

// zh-Hans, the source language of every string, and zh-Hant.
enum class Language { Simplified, Traditional };

// "zh-Hans" or "zh-Hant", as --lang and the settings write them.
QString code(Language language);
// The language of a code as code() writes it; nothing for any other text.
std::optional<Language> fromCode(const QString &text);

// The language for a locale name as the environment writes it (zh_TW.UTF-8, zh_Hant_HK, zh-TW, en_US,
// C): traditional for Chinese with the script Hant, or without a script in Taiwan, Hong Kong or Macau
// (TW, HK, MO); simplified for everything else, Chinese of other regions and other languages alike.
Language fromLocaleName(const QString &name);
// The language for a list of preferred languages, best first (as QLocale::uiLanguages gives them):
// the first Chinese entry decides, since the program speaks no other language; simplified when none is
// Chinese.
Language fromUiLanguages(const QStringList &languages);
// The system locale's language (fromUiLanguages of QLocale::system()).
Language systemLanguage();

// Where the explicit choice is kept: QSettings, organisation and application "Zorvin", key "language"
// (~/.config/Zorvin/Zorvin.conf on Linux), as code() writes it.
inline constexpr char kSettingsKey[] = "language";
// Where the program keeps its settings, for QSettings(kSettingsOrganisation, kSettingsApplication)
// (~/.config/Zorvin/Zorvin.conf): the language, and what the reading window remembers.
inline constexpr char kSettingsOrganisation[] = "Zorvin";
inline constexpr char kSettingsApplication[] = "Zorvin";
// The choice remembered by remember(); nothing when none was made or the stored text is not a code.
std::optional<Language> remembered();
// Keeps an explicit choice for the following runs.
void remember(Language language);
// What a run speaks without --lang: the remembered choice, else the system locale's language.
Language preferred();

// The language in force; Simplified until apply() says otherwise. Safe from any thread.
Language current();
// Who speaks: the windows, whose dialogs and boxes are Qt's own, or a command-line program, whose
// messages follow messages() instead (applyMessages).
enum class Use { Windows, CommandLine };
// Makes `language` the current one: installs the compiled-in translation for traditional, removes it
// for simplified. For the windows, traditional also installs Qt's own traditional translation
// (qtbase_zh_TW of Qt's translations folder, Debian's qttranslations5-l10n), so that Yes, No, OK, Save,
// Cancel and the file dialogs speak it too; where it is not installed they stay in English, with a
// warning. Simplified keeps Qt's boxes as they are. Call from the thread of the QCoreApplication, which
// must exist; every widget then gets a QEvent::LanguageChange. Returns false, leaving the program
// simplified, if the compiled-in translation cannot be loaded (the tests prove it loads).
bool apply(Language language, Use use = Use::Windows);
// True while Qt's own traditional translation is installed (for the tests).
bool qtTranslationInstalled();

// The command-line programs' messages are written in English and speak Chinese only where asked: the
// language of the messages, or nothing for English.
using Messages = std::optional<Language>;
// The messages' language for the locale variables as the environment gives them (empty when unset).
// The first set of LC_ALL, LC_MESSAGES and LANG names the locale: none, C or POSIX (with any codeset
// or modifier) speaks English whatever LANGUAGE says. Otherwise LANGUAGE, when set, decides by its
// first Chinese entry (English when it has none); without it the locale does: Chinese in its script
// (fromLocaleName), any other language English.
Messages messagesForLocale(const QString &languageVariable, const QString &lcAll, const QString &lcMessages,
                           const QString &lang);
// The same for this process's environment.
Messages systemMessages();
// The messages' language of a program's arguments (the program's name first), known before they are
// parsed so that the parser's own errors speak it: the value of --lang (--lang X or --lang=X) when it is a
// code, else systemMessages(); never the remembered choice, which is the windows'.
Messages messagesFromArguments(const QStringList &arguments);
// Installs the messages' compiled-in translation and Qt's own (qtbase_zh_CN or qtbase_zh_TW, for the
// option parser's errors) for `messages`, or removes both for English. From the application's thread.
void applyMessages(Messages messages);
// The messages' language in force; English until applyMessages() says otherwise.
Messages currentMessages();

// --lang zh-Hans|zh-Hant: the option every program adds to its command line.
QCommandLineOption commandLineOption();
// The language of a parsed command line: --lang when given, else preferred(). False, with the message
// in *error, for a --lang value that is not a code.
bool fromCommandLine(const QCommandLineParser &parser, Language *language, QString *error);

} // namespace language
