// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a 类象 or topics file with the reading engine's own loader and prints its entries, for
// tools/check_meihua_data.py, which checks their characters against Unihan and the two masters of a
// file against each other; the format itself is the loader's alone.
// Usage: meihua_entries images|topics hans|hant FILE
// Prints one line per entry, in the file's order: KEY <tab> VALUE, where KEY names the entry in words
// that are the same in both masters (the simplified trigram and label, or a topic and a field) and
// VALUE is the line's items joined by "、", or its text. A file the loader refuses gives
// "FILE:LINE: fault" on the standard error output and exit status 1.
#include "reading/images.h"
#include "reading/textfile.h"
#include "reading/topics.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

using reading::Script;

void entry(const QString &key, const QString &value)
{
    std::printf("%s\t%s\n", key.toUtf8().constData(), value.toUtf8().constData());
}

QString trigramKey(int trigram)
{
    return reading::fileTrigramName(trigram, 0);
}

bool printImages(const QByteArray &bytes, Script script, QString *fault)
{
    const reading::ImagesParse parse = reading::parseImages(bytes, script);
    if (!parse.error.isEmpty()) {
        *fault = QStringLiteral("%1: %2").arg(parse.errorLine).arg(parse.error);
        return false;
    }
    for (const int t : reading::kFileTrigrams) {
        for (const reading::ImageLine &line : parse.trigrams[size_t(t - 1)].lines)
            entry(trigramKey(t) + QLatin1Char(' ') + reading::imageCategoryLabel(line.category, Script::Simplified),
                  line.items.join(QChar(0x3001)));
    }
    return true;
}

bool printTopics(const QByteArray &bytes, Script script, QString *fault)
{
    const reading::TopicsParse parse = reading::parseTopics(bytes, script);
    if (!parse.error.isEmpty()) {
        *fault = QStringLiteral("%1: %2").arg(parse.errorLine).arg(parse.error);
        return false;
    }
    for (const reading::Topic topic : reading::allTopics()) {
        const QString name = reading::topicName(topic, Script::Simplified);
        const reading::TopicText &t = parse.topics[size_t(int(topic) - 1)];
        entry(name + QStringLiteral(" general"), t.general);
        for (const int trigram : reading::kFileTrigrams) {
            if (!t.trigrams[size_t(trigram - 1)].isEmpty())
                entry(name + QLatin1Char(' ') + trigramKey(trigram), t.trigrams[size_t(trigram - 1)]);
        }
        for (size_t r = 0; r < t.relations.size(); ++r) {
            if (!t.relations[r].isEmpty())
                entry(name + QStringLiteral(" relation %1").arg(r), t.relations[r]);
        }
        for (int n = 0; n < t.notes.size(); ++n)
            entry(name + QStringLiteral(" note %1").arg(n + 1), t.notes.at(n));
    }
    for (const int trigram : reading::kFileTrigrams)
        entry(QStringLiteral("generating ") + trigramKey(trigram), parse.generating[size_t(trigram - 1)]);
    for (const int trigram : reading::kFileTrigrams)
        entry(QStringLiteral("overcoming ") + trigramKey(trigram), parse.overcoming[size_t(trigram - 1)]);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("images") && args[1] != QLatin1String("topics"))
        || (args[2] != QLatin1String("hans") && args[2] != QLatin1String("hant"))) {
        std::fputs("usage: meihua_entries images|topics hans|hant FILE\n", stderr);
        return 2;
    }
    QFile file(args[3]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s:0: %s\n", qPrintable(args[3]), qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const Script script = args[2] == QLatin1String("hant") ? Script::Traditional : Script::Simplified;
    QString fault;
    const bool read = args[1] == QLatin1String("images") ? printImages(bytes, script, &fault)
                                                         : printTopics(bytes, script, &fault);
    if (!read) {
        std::fprintf(stderr, "%s:%s\n", args[3].toUtf8().constData(), fault.toUtf8().constData());
        return 1;
    }
    return 0;
}
