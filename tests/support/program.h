// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Running a built program from a test: its exit code, standard output and standard error, with the
// environment and working folder the test chooses.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramRun
{
    int exitCode = -1; // -1 when the program crashed, could not start or did not finish in time
    QByteArray out;
    QString err;
    // Standard output and standard error together, one entry per line that is not empty; a line may end in
    // CR LF, as text written by a program on Windows does.
    QStringList lines() const
    {
        QString all = QString::fromUtf8(out) + QLatin1Char('\n') + err;
        all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return all.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

struct ProgramSetup
{
    QString workingDirectory = QDir::currentPath();
    // Left out of the test's own environment: no display and no library path of the test's, so that
    // a program needs neither and finds its libraries by its own means; and no locale variable that
    // would choose the program's language.
    QStringList unset = {QStringLiteral("DISPLAY"),     QStringLiteral("WAYLAND_DISPLAY"),
                         QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("LD_LIBRARY_PATH"),
                         QStringLiteral("LANGUAGE"),    QStringLiteral("LC_ALL"),
                         QStringLiteral("LC_MESSAGES")};
    // Added to (or replacing in) the environment. By default the program speaks as written, whatever
    // the machine's locale and the user's settings: a plain UTF-8 locale, and settings in a folder that
    // does not exist (the programs only read them there). Qt's log goes to standard error even where
    // Windows would send it to the debugger, as it does for a program without a console window.
    QMap<QString, QString> set = {{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
                                  {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/zorvin-test")},
                                  {QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1")}};
    QByteArray input;           // written to standard input, which is then closed
    bool mergeChannels = false; // standard error into standard output, in the order written
    int timeoutMs = 30000;
};

inline void prepare(QProcess &p, const ProgramSetup &setup)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : setup.unset)
        env.remove(name);
    for (auto it = setup.set.cbegin(); it != setup.set.cend(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(setup.workingDirectory);
    if (setup.mergeChannels)
        p.setProcessChannelMode(QProcess::MergedChannels);
}

// Collects a started program once it ends (or kills it after the setup's timeout).
inline ProgramRun finish(QProcess &p, const ProgramSetup &setup)
{
    ProgramRun r;
    if (!setup.input.isEmpty())
        p.write(setup.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(setup.timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline ProgramRun runProgram(const QString &program, const QStringList &arguments, const ProgramSetup &setup = {})
{
    QProcess p;
    prepare(p, setup);
    p.start(program, arguments);
    return finish(p, setup);
}

// The calendar library's file name in a program's folder.
#ifdef Q_OS_WIN
inline const QString kVelmorFile = QStringLiteral("Velmor.dll");
#else
inline const QString kVelmorFile = QStringLiteral("libVelmor.so");
#endif

// Copies `program` into `dir` (and `library`, when given, beside it as kVelmorFile) and runs the copy
// there on the offscreen platform should it open a window, its two outputs merged: what the program's
// own loader then finds is what the test set up, not the build tree's library.
inline ProgramRun runCopied(const QString &program, const QString &dir, const QString &library,
                            const QStringList &arguments)
{
    const QString copy = QDir(dir).filePath(QFileInfo(program).fileName());
    QFile::copy(program, copy);
    if (!library.isEmpty())
        QFile::copy(library, QDir(dir).filePath(kVelmorFile));
    ProgramSetup setup;
    setup.workingDirectory = dir;
    setup.set.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    setup.mergeChannels = true;
    return runProgram(copy, arguments, setup);
}
