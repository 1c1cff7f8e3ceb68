// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' fonts on a real X11 display: the Windows family names the program asks for resolve to
// the CJK family the program maps them to, and every window is drawn as a picture that does not depend
// on which other fonts are installed. Run once with the system's fonts and once with a common desktop
// set added (FONTCONFIG_FILE); each run writes its pictures to ZORVIN_FONT_SHOTS, and a comparison
// test requires the two sets to be identical byte for byte.
#include "casting/casting.h"
#include "gui/editrecord.h"
#include "gui/fonts.h"
#include "gui/highdpi.h"
#include "gui/login.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "gui/view.h"
#include "gui/widget.h"
#include "records/store.h"

#include "formtest.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsNamesResolve_data();
    void windowsNamesResolve();
    void windowsLookTheSame_data();
    void windowsLookTheSame();
    void traditionalPrefersTaiwanAndHongKongFaces();

private:
    QTemporaryDir workDir;
    QDir shots;
};

void TestFonts::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY(QDir::setCurrent(workDir.path())); // the viewer opens ./info.db
    const QString out = qEnvironmentVariable("ZORVIN_FONT_SHOTS");
    QVERIFY2(!out.isEmpty(), "ZORVIN_FONT_SHOTS names the folder for this run's pictures");
    QVERIFY(QDir().mkpath(out));
    shots = QDir(out);
    qInfo("fonts: FONTCONFIG_FILE=%s", qPrintable(qEnvironmentVariable("FONTCONFIG_FILE", "(the system's)")));
}

void TestFonts::windowsNamesResolve_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("SimSun") << "SimSun";
    QTest::newRow("微软雅黑") << "微软雅黑";
    QTest::newRow("Microsoft YaHei") << "Microsoft YaHei";
}

void TestFonts::windowsNamesResolve()
{
    QFETCH(QString, asked);
    const QString resolved = QFontInfo(QFont(asked, 9)).family();
    qInfo("fonts: %s resolves to %s", qPrintable(asked), qPrintable(resolved));
    QCOMPARE(resolved, cjkFamilies().first());
}

void TestFonts::windowsLookTheSame_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"Login", "Widget", "Save", "View", "EditRecord", "Reading"})
        QTest::newRow(name) << name;
}

void TestFonts::windowsLookTheSame()
{
    QFETCH(QString, window);
    records::Store store; // for the edit dialog; never opened
    std::unique_ptr<QWidget> w;
    if (window == "Login") {
        w.reset(new Login);
    } else if (window == "Widget") {
        auto *main = new Widget;
        enterDate(*main, "2018", "4", "16", 12, 0, 0); // not the clock: the same text in every run
        main->showRecord(1, 8, 1);
        w.reset(main);
    } else if (window == "Save") {
        auto *save = new Save(1, 8, 1, QStringLiteral("天地否"), QStringLiteral("问事"));
        child<QDateTimeEdit>(save, "dateTimeEdit")->setDateTime(QDateTime(QDate(2019, 3, 17), QTime(9, 5)));
        w.reset(save);
    } else if (window == "View") {
        w.reset(new View);
    } else if (window == "EditRecord") {
        w.reset(new EditRecord(&store, {1, QStringLiteral("天地否1"), QStringLiteral("问"), QStringLiteral("验"),
                                        QStringLiteral("本卦上 1  本卦下 8  动爻 1  2019/3/17 9:5")}));
    } else {
        auto *reading = new ReadingWindow;
        reading->resize(480, 360);
        reading->showCasting(casting::fromRecord(1, 8, 1));
        w.reset(reading);
    }
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The start-up window turns its emblem at every paint: drawn once, unshown, it is the same in every
    // run. The others are shown, as the user sees them.
    // Each is taken active, with the focus where the window puts it first, so that no picture has a
    // focus frame or text cursor the other lacks (the activation comes from the display server when
    // it comes, and a window without it draws its focus widget plain).
    if (window != "Login") {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    const QImage picture = w->grab().toImage();
    QVERIFY(picture.save(shots.filePath(window + QStringLiteral(".png"))));
}

void TestFonts::traditionalPrefersTaiwanAndHongKongFaces()
{
    // With traditional Chinese in force at start-up, a TC or HK face where one is installed (the desktop
    // set has Noto's), else the same family as simplified. Another size than above: Qt keeps the fonts
    // it has resolved.
    const QStringList installed = QFontDatabase().families();
    QString expected;
    for (const QString &family : cjkFamilies(language::Language::Traditional)) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            expected = family;
            break;
        }
    }
    QVERIFY(!expected.isEmpty());
    QVERIFY(language::apply(language::Language::Traditional));
    mapWindowsFontFamilies();
    const QString resolved = QFontInfo(QFont(QStringLiteral("SimSun"), 13)).family();
    QVERIFY(language::apply(language::Language::Simplified));
    mapWindowsFontFamilies();
    qInfo("fonts: in traditional Chinese SimSun resolves to %s", qPrintable(resolved));
    QCOMPARE(resolved, expected);
    QCOMPARE(cjkFamilies(language::Language::Traditional).mid(6), cjkFamilies());
}

int main(int argc, char **argv)
{
    enableHighDpiScaling();
    QApplication app(argc, argv);
    mapWindowsFontFamilies(); // as the program does, before the first window
    QApplication::setCursorFlashTime(0); // a text cursor that does not blink: the same in every picture
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
