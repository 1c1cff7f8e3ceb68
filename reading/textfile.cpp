// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Strict line reading of the data files and the compiled-in copies behind them.
#include "reading/textfile.h"

#include "json/writer.h"

#include <QFile>
#include <QList>

// A resource compiled into a static library is registered only when something calls its
// initialiser by name; Q_INIT_RESOURCE declares that initialiser, so it must stay outside any
// namespace.
static void initTextsResource()
{
    Q_INIT_RESOURCE(texts);
}

namespace reading {

bool entryLines(const QByteArray &utf8, QVector<TextLine> *lines, int *badLine, int *endLine)
{
    QList<QByteArray> raw = utf8.split('\n');
    if (raw.last().isEmpty())
        raw.removeLast(); // what follows the final newline is not a line
    *endLine = raw.size() + 1;
    lines->clear();
    lines->reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const QByteArray &bytes = raw.at(i);
        if (!json::wellFormedUtf8(bytes.constData(), std::size_t(bytes.size()))) {
            *badLine = i + 1;
            return false;
        }
        if (bytes.isEmpty() || bytes.startsWith('#'))
            continue;
        QString line = QString::fromUtf8(bytes.constData(), bytes.size()); // past any NUL
        // QString drops a byte-order mark at the start; in these files it is a fault the parsers name.
        if (bytes.startsWith("\xEF\xBB\xBF") && !line.startsWith(QChar(0xFEFF)))
            line.prepend(QChar(0xFEFF));
        lines->append({i + 1, line});
    }
    return true;
}

QString missingFinalNewline(const QByteArray &utf8)
{
    return !utf8.isEmpty() && !utf8.endsWith('\n') ? QStringLiteral("the last line has no newline") : QString();
}

QByteArray compiledFile(const QString &path)
{
    static const bool registered = (initTextsResource(), true);
    Q_UNUSED(registered)
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("reading: cannot open the compiled-in texts %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return QByteArray();
    }
    return file.readAll();
}

const int kFileTrigrams[8] = {1, 8, 4, 5, 6, 3, 7, 2}; // 乾 坤 震 巽 坎 离 艮 兑

} // namespace reading
