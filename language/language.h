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
// Makes `language` the current one: installs the compiled-in translation for traditional, removes it
// for simplified. Call from the thread of the QCoreApplication, which must exist; every widget then
// gets a QEvent::LanguageChange. Returns false, leaving the program simplified, if the translation
// cannot be loaded (it is compiled in; the tests prove it loads).
bool apply(Language language);

// --lang zh-Hans|zh-Hant: the option every program adds to its command line.
QCommandLineOption commandLineOption();
// The language of a parsed command line: --lang when given, else preferred(). False, with the message
// in *error, for a --lang value that is not a code.
bool fromCommandLine(const QCommandLineParser &parser, Language *language, QString *error);

} // namespace language
