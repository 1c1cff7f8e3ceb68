// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading's JSON, member by member into one buffer. What depends only on the script and a few
// small numbers (a hexagram's name and texts, a trigram's 类象, a topic's lines for a relation) is
// written once per script into a fragment and spliced in from then on.
#include "reading/renderjson.h"

#include "calendar/names.h"
#include "casting/methods.h"
#include "reading/images.h"
#include "reading/render.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <map>

namespace reading {

namespace {

using json::Writer;

// The fragments written once: kind, script and two small numbers make the key.
enum class Fragment : quint32 { HexagramName, Texts, Categories, Topic, Fact, Relation };

quint32 fragmentKey(Fragment kind, int a, int b = 0)
{
    return quint32(kind) << 24 | quint32(currentScript() == Script::Traditional) << 20 | quint32(a) << 8 | quint32(b);
}

// Splices in the JSON value `write` writes, made on first use for each key and kept for the process,
// with its layout at each depth where it goes.
void splice(Writer &w, quint32 key, const std::function<void(Writer &)> &write)
{
    struct Stored
    {
        std::string compact;
        std::map<int, std::string> laidOut; // Spaces2, by depth
    };
    static QMutex mutex;
    static QHash<quint32, Stored> fragments;
    QMutexLocker lock(&mutex);
    auto it = fragments.find(key);
    if (it == fragments.end()) {
        Stored made;
        Writer f(made.compact);
        write(f);
        it = fragments.insert(key, std::move(made));
    }
    if (w.layout() == json::Indent::Compact) {
        w.spliceLaidOut(it->compact);
        return;
    }
    auto laid = it->laidOut.find(w.depth());
    if (laid == it->laidOut.end())
        laid = it->laidOut.emplace(w.depth(), Writer::laidOut(it->compact, w.depth())).first;
    w.spliceLaidOut(laid->second);
}

int bitsOf(const hexagram::Lines &lines)
{
    int bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= lines[size_t(i)] ? 1 << i : 0;
    return bits;
}

void strings(Writer &w, const QStringList &list)
{
    w.beginArray();
    for (const QString &s : list)
        w.string(s);
    w.endArray();
}

void term(Writer &w, const SolarTerm &t)
{
    if (t.number == 0) {
        w.null();
        return;
    }
    w.beginObject();
    w.key("name");
    w.string(calendar::solarTermName(t.number));
    w.key("moment");
    w.string(momentText(t.moment));
    w.endObject();
}

// name, upper, lower, lines of a figure, inside an object the caller opened.
void hexagramMembers(Writer &w, const hexagram::Lines &lines)
{
    const int bits = bitsOf(lines);
    w.key("name");
    splice(w, fragmentKey(Fragment::HexagramName, bits), [&lines](Writer &f) { f.string(hexagram::name(lines)); });
    w.key("upper");
    w.integer(hexagram::upperTrigram(lines));
    w.key("lower");
    w.integer(hexagram::lowerTrigram(lines));
    char text[7];
    for (int i = 0; i < 6; ++i)
        text[i] = lines[size_t(i)] ? '1' : '0';
    text[6] = '\0';
    w.key("lines");
    w.string(text);
}

void hexagram(Writer &w, const hexagram::Lines &lines)
{
    w.beginObject();
    hexagramMembers(w, lines);
    w.endObject();
}

// A fact follows from its trigram, its phase and its state.
void fact(Writer &w, const TrigramFact &f)
{
    splice(w, fragmentKey(Fragment::Fact, f.trigram * 8 + int(f.element), int(f.state)), [&f](Writer &o) {
        o.beginObject();
        o.key("trigram");
        o.integer(f.trigram);
        o.key("name");
        o.string(hexagram::trigramName(f.trigram));
        o.key("element");
        o.string(elementName(f.element));
        o.key("state");
        if (f.state == State::Unknown)
            o.null();
        else
            o.string(stateName(f.state));
        o.endObject();
    });
}

void calendarFacts(Writer &w, const CalendarFacts &cal)
{
    if (!cal.known) {
        w.null();
        return;
    }
    w.beginObject();
    w.key("lunar");
    w.beginObject();
    w.key("year");
    w.integer(cal.lunarYear);
    w.key("month");
    w.integer(cal.lunarMonth);
    w.key("day");
    w.integer(cal.lunarDay);
    w.key("leap");
    w.boolean(cal.leap);
    w.endObject();
    w.key("pillars");
    w.beginArray();
    for (int p : cal.pillars)
        w.string(calendar::ganzhiName(p));
    w.endArray();
    w.key("term");
    term(w, cal.term);
    w.key("next_term");
    term(w, cal.nextTerm);
    w.key("conventions");
    strings(w, cal.conventions);
    w.key("notes");
    strings(w, cal.notes);
    w.endObject();
}

void lineText(Writer &w, const LineText &line)
{
    if (line.label.isEmpty()) {
        w.null();
        return;
    }
    w.beginObject();
    w.key("label");
    w.string(line.label);
    w.key("text");
    w.string(line.text);
    w.endObject();
}

// The texts depend on the primary hexagram and its moving line alone (the changed hexagram follows).
void texts(Writer &w, const Reading &r)
{
    const casting::Casting &c = r.casting;
    const Texts &t = r.texts;
    splice(w, fragmentKey(Fragment::Texts, bitsOf(c.hexagrams.primary), c.moving), [&t](Writer &f) {
        f.beginObject();
        f.key("name");
        f.string(t.name);
        f.key("judgement");
        f.string(t.judgement);
        f.key("image");
        f.string(t.image);
        f.key("moving_line");
        lineText(f, t.movingLine);
        f.key("extra");
        lineText(f, t.extra);
        f.key("changed_name");
        f.string(t.changedName);
        f.key("changed_judgement");
        f.string(t.changedJudgement);
        f.endObject();
    });
}

QString postureKey(Posture p)
{
    switch (p) {
    case Posture::Unknown: break;
    case Posture::Walking: return QStringLiteral("walking");
    case Posture::Standing: return QStringLiteral("standing");
    case Posture::Sitting: return QStringLiteral("sitting");
    case Posture::Running: return QStringLiteral("running");
    case Posture::Lying: return QStringLiteral("lying");
    }
    return QString();
}

// The same as JSON writes it, in the simplified script whatever the language, for programs to match.
const char *relationKey(Relation r)
{
    switch (r) {
    case Relation::Same: return "比和";
    case Relation::GeneratesTi: return "生体";
    case Relation::TiGenerates: return "体生";
    case Relation::TiOvercomes: return "体克";
    case Relation::OvercomesTi: return "克体";
    }
    return "";
}

void timingRows(Writer &w, const QVector<TimingRow> &rows)
{
    w.beginArray();
    for (const TimingRow &row : rows) {
        w.beginObject();
        w.key("trigram");
        w.integer(row.trigram);
        w.key("name");
        w.string(hexagram::trigramName(row.trigram));
        w.key("stage");
        w.string(stageName(row.stage));
        w.key("relation");
        w.string(QString::fromUtf8(relationKey(row.relation)));
        w.key("days");
        strings(w, row.days);
        w.key("branches");
        w.beginArray();
        for (const int b : row.branches)
            w.string(calendar::branchName(b));
        w.endArray();
        w.key("number");
        w.integer(row.trigram);
        w.endObject();
    }
    w.endArray();
}

void timing(Writer &w, const Timing &t)
{
    w.beginObject();
    w.key("kind");
    if (t.kind == CastingKind::Xiantian)
        w.string(QStringLiteral("xiantian"));
    else if (t.kind == CastingKind::Houtian)
        w.string(QStringLiteral("houtian"));
    else
        w.null();
    w.key("count");
    if (t.totalKind != TotalKind::None)
        w.integer(t.count);
    else
        w.null();
    w.key("total");
    if (t.totalKind == TotalKind::Posture)
        w.string(QStringLiteral("posture"));
    else if (t.totalKind == TotalKind::WholeHexagram)
        w.string(QStringLiteral("whole"));
    else
        w.null();
    w.key("posture");
    if (t.totalKind == TotalKind::Posture && t.posture != Posture::Unknown)
        w.string(postureKey(t.posture));
    else
        w.null();
    // Half days as a number: a whole number of days, or a half for half an odd total; null for none.
    w.key("days");
    if (t.halfDays <= 0)
        w.null();
    else if (t.halfDays % 2 == 0)
        w.integer(t.halfDays / 2);
    else
        w.real(double(t.halfDays) / 2);
    w.key("favourable");
    timingRows(w, t.favourable);
    w.key("adverse");
    timingRows(w, t.adverse);
    w.key("wealth");
    if (t.wealthRule) {
        w.beginObject();
        w.key("gain");
        timingRows(w, t.gain);
        w.key("loss");
        timingRows(w, t.loss);
        w.endObject();
    } else {
        w.null();
    }
    w.endObject();
}

void topicMembers(Writer &w, const TopicReading &t)
{
    w.key("name");
    w.string(topicName(t.topic));
    w.key("relation");
    if (t.byRelation)
        w.string(relationName(t.relation, Stage::Primary));
    else
        w.null();
    w.key("text");
    w.string(t.text);
    w.key("general");
    w.string(t.general);
    w.key("notes");
    strings(w, t.notes);
}

void topic(Writer &w, const Reading &r)
{
    const TopicReading &t = r.topic;
    if (t.topic == Topic::None) {
        w.null();
        return;
    }
    if (t.byRelation) { // the book's lines for a topic and a relation
        splice(w, fragmentKey(Fragment::Topic, int(t.topic), int(t.relation)), [&t](Writer &f) {
            f.beginObject();
            topicMembers(f, t);
            f.endObject();
        });
        return;
    }
    w.beginObject();
    topicMembers(w, t);
    w.key("trigrams");
    w.beginArray();
    for (const WeatherTrigram &weather : t.weather) {
        w.beginObject();
        w.key("trigram");
        w.integer(weather.trigram);
        w.key("name");
        w.string(hexagram::trigramName(weather.trigram));
        w.key("count");
        w.integer(weather.count);
        w.key("text");
        w.string(weather.text);
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void trigramNotes(Writer &w, const Reading &r)
{
    w.beginArray();
    for (const TrigramNote &note : r.trigramNotes) {
        w.beginObject();
        w.key("trigram");
        w.integer(note.trigram);
        w.key("name");
        w.string(hexagram::trigramName(note.trigram));
        w.key("relation");
        w.string(note.relation == Relation::GeneratesTi ? QStringLiteral("生体") : QStringLiteral("克体"));
        w.key("stages");
        w.beginArray();
        for (const Stage s : note.stages)
            w.string(stageName(s));
        w.endArray();
        w.key("text");
        w.string(note.text);
        w.endObject();
    }
    w.endArray();
}

void images(Writer &w, const Reading &r)
{
    w.beginArray();
    for (const RoleTrigram &rt : r.trigrams) {
        w.beginObject();
        w.key("role");
        w.string(roleKey(rt.role));
        w.key("trigram");
        w.integer(rt.trigram);
        w.key("name");
        w.string(hexagram::trigramName(rt.trigram));
        w.key("categories");
        const int trigram = rt.trigram;
        splice(w, fragmentKey(Fragment::Categories, trigram), [trigram](Writer &f) {
            f.beginObject();
            for (const ImageLine &line : trigramImages(trigram).lines) {
                // A key: the same in every language.
                f.key(imageCategoryLabel(line.category, Script::Simplified));
                strings(f, line.items);
            }
            f.endObject();
        });
        w.endObject();
    }
    w.endArray();
}

void parties(Writer &w, const Parties &p)
{
    w.beginObject();
    w.key("ti");
    w.integer(p.ti.size());
    w.key("yong");
    w.integer(p.yong.size());
    w.key("stronger");
    if (p.stronger == Side::Ti)
        w.string("ti");
    else if (p.stronger == Side::Yong)
        w.string("yong");
    else
        w.null();
    w.endObject();
}

void relationRows(Writer &w, const QVector<RelationRow> &rows)
{
    w.beginArray();
    for (const RelationRow &row : rows) {
        // A row follows from its stage, its trigram (and so its phase) and its relation to 体.
        const quint32 key = fragmentKey(Fragment::Relation, int(row.stage) * 8 + row.trigram, int(row.relation));
        splice(w, key, [&row](Writer &o) {
            o.beginObject();
            o.key("stage");
            o.string(stageName(row.stage));
            o.key("trigram");
            o.integer(row.trigram);
            o.key("name");
            o.string(hexagram::trigramName(row.trigram));
            o.key("element");
            o.string(elementName(row.element));
            o.key("relation");
            o.string(relationName(row.relation, row.stage));
            o.key("grade");
            o.string(gradeName(row.grade));
            o.endObject();
        });
    }
    w.endArray();
}

void threeNumbers(Writer &w, qint64 upper, qint64 lower, qint64 moving)
{
    w.beginObject();
    w.key("upper");
    w.integer(upper);
    w.key("lower");
    w.integer(lower);
    w.key("moving");
    w.integer(moving);
    w.endObject();
}

struct PartName
{
    const char *name;
    JsonPart part;
};

constexpr PartName kPartNames[] = {
    {"casting", CastingPart}, {"calendar", CalendarPart}, {"figures", FiguresPart}, {"texts", TextsPart},
    {"relations", RelationsPart}, {"aids", AidsPart}, {"images", ImagesPart},
};

} // namespace

bool jsonPartsFromText(const QString &list, unsigned *parts, QString *unknown)
{
    *parts = 0;
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        bool found = false;
        for (const PartName &p : kPartNames) {
            if (name == QLatin1String(p.name)) {
                *parts |= p.part;
                found = true;
            }
        }
        if (!found) {
            *unknown = name;
            return false;
        }
    }
    return true;
}

QString jsonPartNames()
{
    QStringList names;
    for (const PartName &p : kPartNames)
        names << QLatin1String(p.name);
    return names.join(QLatin1Char(','));
}

void writeJsonMembers(Writer &w, const Reading &r, unsigned parts)
{
    const casting::Casting &c = r.casting;
    const casting::Reduction &red = c.reduction;
    if (parts & CastingPart) {
        w.key("method");
        w.string(casting::methodKey(c.input.method));
        w.key("moment");
        if (r.calendar.moment.isEmpty())
            w.null();
        else
            w.string(r.calendar.moment);
    }
    if (parts & CalendarPart) {
        w.key("calendar");
        calendarFacts(w, r.calendar);
    }
    if (parts & CastingPart) {
        w.key("numbers");
        threeNumbers(w, red.raw.upper, red.raw.lower, red.raw.moving);
        w.key("remainders");
        threeNumbers(w, red.remUpper, red.remLower, red.remMoving);
    }
    if (parts & FiguresPart) {
        w.key("primary");
        w.beginObject();
        hexagramMembers(w, c.hexagrams.primary);
        w.key("moving");
        w.integer(c.moving);
        w.key("moving_label");
        w.string(hexagram::lineLabel(c.hexagrams.primary, c.moving));
        w.endObject();
        w.key("nuclear");
        hexagram(w, c.hexagrams.nuclear);
        w.key("changed");
        hexagram(w, c.hexagrams.changed);
        w.key("opposite");
        hexagram(w, c.hexagrams.opposite);
        w.key("reversed");
        hexagram(w, c.hexagrams.reversed);
    }
    if (parts & TextsPart) {
        w.key("texts");
        texts(w, r);
    }
    if (!(parts & (RelationsPart | AidsPart | ImagesPart)))
        return;
    w.key("reading");
    w.beginObject();
    if (parts & RelationsPart) {
        w.key("month_branch");
        if (r.monthBranch == 0)
            w.null();
        else
            w.string(calendar::branchName(r.monthBranch));
        w.key("ti");
        fact(w, r.ti);
        w.key("yong");
        fact(w, r.yong);
        w.key("relations");
        relationRows(w, r.relations);
    }
    if (parts & AidsPart) {
        w.key("nuclear");
        w.beginObject();
        hexagramMembers(w, r.nuclear);
        w.key("from");
        w.string(r.nuclearFromChanged ? "changed" : "primary");
        w.endObject();
    }
    if (parts & ImagesPart) {
        w.key("images");
        images(w, r);
    }
    if (parts & AidsPart) {
        w.key("topic");
        topic(w, r);
        w.key("trigram_notes");
        trigramNotes(w, r);
        w.key("timing");
        timing(w, r.timing);
        w.key("parties");
        parties(w, r.parties);
    }
    w.endObject();
}

QByteArray toJsonText(const Reading &r, json::Indent indent)
{
    // The last document's size is a good guess at this one's: the buffer grows once, if at all.
    thread_local std::size_t lastSize[2] = {0, 0};
    std::size_t &guess = lastSize[indent == json::Indent::Compact ? 0 : 1];
    std::string out;
    out.reserve(guess + guess / 8);
    Writer w(out, indent);
    w.beginObject();
    writeJsonMembers(w, r);
    w.endObject();
    guess = out.size();
    return QByteArray(out.data(), int(out.size()));
}

json::Value toJson(const Reading &r)
{
    return json::parse(toJsonText(r), nullptr);
}

} // namespace reading
