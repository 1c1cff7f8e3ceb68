// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the command line (--help and --version answered without a display, --lang), the language, style
// sheet, icon, fonts, the start-up window and the event loop.
#include "gui/fonts.h"
#include "gui/highdpi.h"
#include "gui/login.h"
#include "gui/stylesheet.h"
#include "language/language.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Zorvin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));
}

// The program's own options. The help text is the source of the manual page.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Casts a hexagram by Plum Blossom numerology (梅花易数) in a window, shows its reading\n"
        "and keeps the castings in ./info.db of the working directory. Moments are Beijing time (UTC+8).\n\n"
        "Without options it opens the start-up window. It speaks simplified Chinese, or traditional\n"
        "Chinese where the system locale is zh_TW, zh_HK, zh_MO or any zh_Hant, or where chosen in the\n"
        "main window's context menu (语言), which is remembered; --lang chooses for one run.\n"
        "Qt's own options (such as -platform and -style) are accepted as well."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(language::commandLineOption());
}

// True when the command line asks for the help or the version text, which are answered in the terminal
// without a display.
bool asksForText(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Prints the help or the version text and exits.
int answerInTerminal(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app); // exits after printing
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (asksForText(argc, argv))
        return answerInTerminal(argc, argv);

    enableHighDpiScaling();
    QApplication app(argc, argv);
    nameApplication();

    // Qt's own options (-platform, -style …) are gone from the arguments by now; what is left is ours.
    QCommandLineParser parser;
    describe(parser);
    parser.process(app); // an unknown option ends the program here with a message
    language::Language chosen = language::Language::Simplified;
    QString error;
    if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
    else
        language::fromCommandLine(parser, &chosen, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Zorvin: %s\n", error.toUtf8().constData());
        return 1;
    }
    // Before the first window, so that every text is in the language from the start.
    language::apply(chosen);

    // Every window takes this icon; the desktop entry names the same picture.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zorvin.png")));
    mapWindowsFontFamilies();
    loadStyleSheet(QStringLiteral("://style.qss"));

    Login login;
    login.show();
    return app.exec();
}
