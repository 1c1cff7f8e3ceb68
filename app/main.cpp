// Program entry: the command line, the language, style sheet, icon, the start-up window and the event loop.
#include "gui/fonts.h"
#include "gui/highdpi.h"
#include "gui/login.h"
#include "gui/stylesheet.h"
#include "language/language.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

int main(int argc, char **argv)
{
    enableHighDpiScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvin"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));

    // Qt's own options (-platform, -style …) are gone from the arguments by now; --lang is the program's
    // only one.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plum Blossom numerology (梅花易数): casts, reads and keeps hexagrams. Speaks simplified Chinese, or "
        "traditional Chinese where the system locale is zh_TW, zh_HK, zh_MO or any zh_Hant, or where "
        "chosen in the main window's context menu (语言), which is remembered."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(language::commandLineOption());
    parser.process(app); // --help, --version and an unknown option end the program here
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
