// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The case book: facts of a casting to keep and back, and the counts, intervals and tests of the outcomes,
// each case read through the reading engine (one reading per hexagram and 乾坤无互 choice, kept while
// counting, and the total of each dated case).
#include "casebook/casebook.h"

#include "calendar/names.h"
#include "casting/methods.h"
#include "reading/topics.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace casebook {

namespace {

using records::castingtable::Result;

QString tr(const char *text)
{
    return QCoreApplication::translate("casebook", text);
}

QString postureKey(reading::Posture p)
{
    switch (p) {
    case reading::Posture::Walking: return QStringLiteral("walking");
    case reading::Posture::Standing: return QStringLiteral("standing");
    case reading::Posture::Sitting: return QStringLiteral("sitting");
    case reading::Posture::Running: return QStringLiteral("running");
    case reading::Posture::Lying: return QStringLiteral("lying");
    case reading::Posture::Unknown: break;
    }
    return QString();
}

reading::Posture postureOf(const QString &key)
{
    for (const reading::Posture p : {reading::Posture::Walking, reading::Posture::Standing, reading::Posture::Sitting,
                                     reading::Posture::Running, reading::Posture::Lying})
        if (postureKey(p) == key)
            return p;
    return reading::Posture::Unknown;
}

// The method of a key as the method table writes it; false for an unknown key.
bool methodOf(const QString &key, casting::Method *method)
{
    const casting::MethodTraits *traits = key.isEmpty() ? nullptr : casting::methodByKey(key);
    if (!traits)
        return false;
    *method = traits->method;
    return true;
}

json::Value intList(const QVector<int> &values)
{
    json::Value list = json::Value::array();
    for (const int v : values)
        list.push_back(v);
    return list;
}

// The inputs of a casting that its method uses (every field that differs from an empty input), with the
// raw sums and the hour number it took.
json::Value inputsOf(const casting::Casting &c)
{
    const casting::Input &in = c.input;
    const casting::Input none;
    json::Value v = json::Value::object();
    const auto text = [&v](const char *key, const QString &value) {
        if (!value.isEmpty())
            v[key] = value;
    };
    const auto number = [&v](const char *key, int value) {
        if (value != 0)
            v[key] = value;
    };
    text("year", in.year);
    text("month", in.month);
    text("day", in.day);
    number("hour", in.hour);
    number("minute", in.minute);
    number("second", in.second);
    text("numbers", in.numbers);
    text("characters", in.characters);
    if (in.recordUpper || in.recordLower || in.recordMoving)
        v["record"] = intList({in.recordUpper, in.recordLower, in.recordMoving});
    number("hour_branch", in.hourBranch);
    number("count", in.count);
    number("second_count", in.secondCount);
    number("object", in.object);
    text("object_name", in.objectName);
    number("direction", in.direction);
    number("larger", in.larger);
    number("smaller", in.smaller);
    if (in.lunarYearBranch || in.lunarMonth || in.lunarDay)
        v["lunar"] = intList({in.lunarYearBranch, in.lunarMonth, in.lunarDay});
    number("added", in.added);
    text("words", in.words);
    if (!in.strokes.isEmpty())
        v["strokes"] = intList(in.strokes);
    if (!in.tones.isEmpty())
        v["tones"] = intList(in.tones);
    if (in.splitLeft || in.splitRight)
        v["split"] = intList({in.splitLeft, in.splitRight});
    if (in.clockHour != none.clockHour)
        v["clock_hour"] = in.clockHour;
    json::Value raw = json::Value::array();
    raw.push_back(qint64(c.reduction.raw.upper));
    raw.push_back(qint64(c.reduction.raw.lower));
    raw.push_back(qint64(c.reduction.raw.moving));
    v["raw"] = raw;
    number("hour_number", c.hourNumber);
    return v;
}

// The raw sums kept in a case's inputs; false when they are not there.
bool rawOf(const QString &inputs, casting::RawNumbers *raw)
{
    const json::Value v = json::parse(inputs.toUtf8(), nullptr);
    if (!v.is_object() || !v.contains("raw"))
        return false;
    const json::Value &r = v.at("raw");
    if (!r.is_array() || r.size() != 3 || !r[0].is_number_integer() || !r[1].is_number_integer()
        || !r[2].is_number_integer())
        return false;
    raw->upper = r[0].get<qint64>();
    raw->lower = r[1].get<qint64>();
    raw->moving = r[2].get<qint64>();
    return true;
}

// "YYYY-MM-DD HH:MM:SS" read by hand: QDateTime's parser consults the time zone on every call.
bool momentOf(const QString &text, SolarInputs *moment)
{
    if (text.size() != 19)
        return false;
    // Its numbers as ASCII digits, the usual case, read straight away; toInt() reads them the same.
    const auto digits = [&text](int from, int length) {
        int n = 0;
        for (int k = from; k < from + length; ++k) {
            const ushort c = text.at(k).unicode();
            if (c < '0' || c > '9')
                return -1;
            n = 10 * n + (c - '0');
        }
        return n;
    };
    const int fields[6] = {digits(0, 4), digits(5, 2), digits(8, 2), digits(11, 2), digits(14, 2), digits(17, 2)};
    if (std::all_of(std::begin(fields), std::end(fields), [](int n) { return n >= 0; })) {
        *moment = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
        return isValidMoment(*moment);
    }
    const auto number = [&text](int from, int length, bool *ok) { return text.midRef(from, length).toInt(ok); };
    bool ok[6];
    *moment = {number(0, 4, &ok[0]), number(5, 2, &ok[1]), number(8, 2, &ok[2]),
               number(11, 2, &ok[3]), number(14, 2, &ok[4]), number(17, 2, &ok[5])};
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && isValidMoment(*moment);
}

// The relations of a table's rows, in the order asked for: 用生体, 比和, 体克用, 体生用, 用克体.
const reading::Relation kRelationOrder[] = {reading::Relation::GeneratesTi, reading::Relation::Same,
                                            reading::Relation::TiOvercomes, reading::Relation::TiGenerates,
                                            reading::Relation::OvercomesTi};

int relationRow(reading::Relation r)
{
    for (int k = 0; k < 5; ++k)
        if (kRelationOrder[k] == r)
            return k;
    return 0;
}

reading::Stage stageOf(By by)
{
    return by == By::Yong ? reading::Stage::Primary
        : by == By::Changed ? reading::Stage::Changed
                            : reading::Stage::Nuclear;
}

int resultColumn(Result r)
{
    return r == Result::Good ? 0 : r == Result::Even ? 1 : 2;
}

// What counting takes from one case's reading: the relations to 体 and the days their trigrams name.
// Both follow from the hexagram, the moving line and the 乾坤无互 choice alone, so cases that share
// those share one reading; the total, which is each case's own, is taken apart (see compute()).
struct Read
{
    bool done = false;
    reading::Relation relations[4]; // 用, 上互, 下互, 变
    // The named stems 1–10 and branches 1–12, as bits 1 << n.
    quint32 favourableStems = 0, favourableBranches = 0, adverseStems = 0, adverseBranches = 0;
    double favourableChance = 0, adverseChance = 0; // the part of the sixty days with a named stem or branch
};

void namedDays(const QVector<reading::TimingRow> &rows, quint32 *stems, quint32 *branches, double *chance)
{
    for (const reading::TimingRow &row : rows) {
        for (const QString &day : row.days) {
            for (int s = 1; s <= 10; ++s)
                if (calendar::stemName(s) == day)
                    *stems |= 1u << s;
            for (int b = 1; b <= 12; ++b)
                if (calendar::branchName(b) == day)
                    *branches |= 1u << b;
        }
    }
    int named = 0;
    for (int n = 1; n <= 60; ++n)
        if (*stems & 1u << ((n - 1) % 10 + 1) || *branches & 1u << ((n - 1) % 12 + 1))
            ++named;
    *chance = named / 60.0;
}

void readInto(const casting::Casting &casting, const reading::Options &options, Read *out)
{
    const reading::Reading r = reading::read(casting, options);
    for (int k = 0; k < 4; ++k)
        out->relations[k] = k < r.relations.size() ? r.relations.at(k).relation : reading::Relation::Same;
    namedDays(r.timing.favourable, &out->favourableStems, &out->favourableBranches, &out->favourableChance);
    namedDays(r.timing.adverse, &out->adverseStems, &out->adverseBranches, &out->adverseChance);
    out->done = true;
}

// The place of a case's reading among the 8 × 8 × 6 × 2 that can be: upper, lower, moving line, 乾坤无互.
int readingIndex(const records::Case &c)
{
    return (((c.upper - 1) * 8 + c.lower - 1) * 6 + c.moving - 1) * 2
        + int(c.facts.qianKunNuclearFromChanged.value_or(false));
}

QString pText(double p)
{
    return p < 0.001 ? QStringLiteral("p < 0.001") : QStringLiteral("p = %1").arg(QString::number(p, 'f', 3));
}

QString byWhat(By by)
{
    switch (by) {
    case By::Yong: return tr("用与体的关系");
    case By::NuclearUpper: return tr("上互与体的关系");
    case By::NuclearLower: return tr("下互与体的关系");
    case By::Changed: return tr("变与体的关系");
    case By::Topic: return tr("所占之事");
    case By::Method: return tr("起卦之法");
    }
    return QString();
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

json::Value intervalJson(const Interval &i)
{
    return {{"share", i.share}, {"low", i.low}, {"high", i.high}};
}

} // namespace

CastingFacts factsOf(const casting::Casting &c, const reading::Options &options)
{
    CastingFacts f;
    if (c.hasMoment)
        f.moment = momentText(c.moment);
    f.method = casting::methodKey(c.input.method);
    f.inputs = QString::fromUtf8(json::write(inputsOf(c)));
    f.topic = reading::topicName(options.topic, reading::Script::Simplified);
    f.posture = postureKey(options.posture);
    f.qianKunNuclearFromChanged = options.qianKunNuclearFromChanged;
    return f;
}

void castingOf(const records::Case &c, casting::Casting *casting, reading::Options *options)
{
    *casting = casting::fromRecord(c.upper, c.lower, c.moving);
    *options = reading::Options();
    casting::Method method;
    if (methodOf(c.facts.method, &method)) {
        casting->input.method = method;
        if (casting::hasCastingTotal(method))
            rawOf(c.facts.inputs, &casting->reduction.raw);
    }
    casting->hasMoment = momentOf(c.facts.moment, &casting->moment);
    options->topic = reading::topicNamed(c.facts.topic);
    options->posture = postureOf(c.facts.posture);
    options->qianKunNuclearFromChanged = c.facts.qianKunNuclearFromChanged.value_or(false);
}

int daySexagenary(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // The Julian day number of 2000-01-01 is 2451545 and that day is 戊午, number 55.
    const qint64 n = (date.toJulianDay() - 2451545 + 54) % 60;
    return int(n < 0 ? n + 60 : n) + 1;
}

QString byKey(By by)
{
    switch (by) {
    case By::Yong: return QStringLiteral("yong");
    case By::NuclearUpper: return QStringLiteral("nuclear_upper");
    case By::NuclearLower: return QStringLiteral("nuclear_lower");
    case By::Changed: return QStringLiteral("changed");
    case By::Topic: return QStringLiteral("topic");
    case By::Method: return QStringLiteral("method");
    }
    return QString();
}

QString byTitle(By by)
{
    switch (by) {
    case By::Yong: return tr("用与体");
    case By::NuclearUpper: return tr("上互与体");
    case By::NuclearLower: return tr("下互与体");
    case By::Changed: return tr("变与体");
    case By::Topic: return tr("所占");
    case By::Method: return tr("起卦法");
    }
    return QString();
}

Statistics compute(const QVector<records::Case> &cases, const records::LinkCount &links)
{
    Statistics s;
    s.links = links;
    const By all[] = {By::Yong, By::NuclearUpper, By::NuclearLower, By::Changed, By::Topic, By::Method};
    for (const By by : all) {
        Table t;
        t.by = by;
        if (by == By::Topic) {
            for (const reading::Topic topic : reading::allTopics())
                t.rows.append({reading::topicName(topic, reading::Script::Simplified), reading::topicName(topic),
                               {0, 0, 0}, 0, {}});
        } else if (by == By::Method) {
            for (const casting::MethodTraits &m : casting::methodTable())
                if (m.method != casting::Method::Record)
                    t.rows.append({casting::methodKey(m.method), casting::methodName(m.method), {0, 0, 0}, 0, {}});
        } else {
            for (const reading::Relation r : kRelationOrder)
                t.rows.append({reading::relationName(r, stageOf(by)), QString(), {0, 0, 0}, 0, {}});
            for (Row &row : t.rows)
                row.name = row.key;
        }
        s.tables.append(t);
    }
    QHash<QString, int> topicRow, methodRow;
    for (int k = 0; k < s.tables[4].rows.size(); ++k)
        topicRow.insert(s.tables[4].rows.at(k).key, k);
    for (int k = 0; k < s.tables[5].rows.size(); ++k)
        methodRow.insert(s.tables[5].rows.at(k).key, k);

    QVector<Read> readings(8 * 8 * 6 * 2);
    QVector<double> favourableChances, adverseChances, distances;
    casting::Casting casting;
    reading::Options options;
    for (const records::Case &c : cases) {
        if (c.outcome.result == Result::Unknown || c.rowid < 0 || !hexagram::isTrigramNumber(c.upper)
            || !hexagram::isTrigramNumber(c.lower) || !hexagram::isLineNumber(c.moving))
            continue;
        ++s.outcomes;
        casting::Method method = casting::Method::Record;
        const bool hasMethod = methodOf(c.facts.method, &method);
        Read &r = readings[readingIndex(c)];
        if (!r.done) {
            castingOf(c, &casting, &options);
            options.topic = reading::Topic::None;
            readInto(casting, options, &r);
        }
        const int column = resultColumn(c.outcome.result);
        for (int k = 0; k < 4; ++k) {
            Row &row = s.tables[k].rows[relationRow(r.relations[k])];
            ++row.counts[column];
            ++s.tables[k].counted;
        }
        const auto count = [&](Table &t, const QHash<QString, int> &rows, const QString &name) {
            const auto at = rows.constFind(name);
            if (at == rows.constEnd()) {
                ++t.notCounted;
                return;
            }
            ++t.rows[*at].counts[column];
            ++t.counted;
        };
        count(s.tables[4], topicRow, c.facts.topic);
        count(s.tables[5], methodRow, hasMethod ? c.facts.method : QString());

        if (!c.outcome.date.isValid())
            continue;
        const int day = daySexagenary(c.outcome.date);
        const int stem = (day - 1) % 10 + 1;
        const int branch = (day - 1) % 12 + 1;
        if (c.outcome.result == Result::Good && (r.favourableStems || r.favourableBranches)) {
            ++s.favourable.dated;
            favourableChances << r.favourableChance;
            if (r.favourableStems & 1u << stem || r.favourableBranches & 1u << branch)
                ++s.favourable.onNamedDay;
        }
        if (c.outcome.result == Result::Bad && (r.adverseStems || r.adverseBranches)) {
            ++s.adverse.dated;
            adverseChances << r.adverseChance;
            if (r.adverseStems & 1u << stem || r.adverseBranches & 1u << branch)
                ++s.adverse.onNamedDay;
        }
        // The total is the case's own (its method, raw sums and posture), read only where it is
        // compared: a dated outcome of a casting with a moment. No key short of the facts themselves
        // tells which cases share it.
        castingOf(c, &casting, &options);
        const reading::Timing timing = reading::totalTiming(casting, options);
        if (timing.count > 0 && casting.hasMoment) {
            const SolarInputs &moment = casting.moment;
            TotalCase t;
            t.rowid = c.rowid;
            t.elapsed = QDate(moment.year, moment.month, moment.day).daysTo(c.outcome.date);
            t.expected = timing.halfDays > 0 ? timing.halfDays / 2.0 : double(timing.count);
            s.total.cases << t;
            const double distance = std::fabs(t.elapsed - t.expected);
            distances << distance;
            if (distance <= 1)
                ++s.total.withinOneDay;
        }
    }
    for (Table &t : s.tables) {
        QVector<QVector<int>> counts;
        for (Row &row : t.rows) {
            row.total = row.counts[0] + row.counts[1] + row.counts[2];
            for (int j = 0; j < resultCount; ++j)
                row.shares[j] = wilson(row.counts[j], row.total);
            counts << QVector<int>{row.counts[0], row.counts[1], row.counts[2]};
        }
        t.test = independence(counts);
        t.words = testWords(t);
    }
    const auto mean = [](const QVector<double> &v) {
        double sum = 0;
        for (const double x : v)
            sum += x;
        return v.isEmpty() ? 0.0 : sum / v.size();
    };
    s.favourable.share = wilson(s.favourable.onNamedDay, s.favourable.dated);
    s.favourable.chance = mean(favourableChances);
    s.adverse.share = wilson(s.adverse.onNamedDay, s.adverse.dated);
    s.adverse.chance = mean(adverseChances);
    s.total.medianDistance = median(distances);
    return s;
}

bool statistics(const records::Store &store, Statistics *out, QString *error)
{
    QVector<records::Case> cases;
    records::LinkCount links;
    if (!records::readCases(store, true, &cases, &links, error))
        return false;
    *out = compute(cases, links);
    return true;
}

QString testWords(const Table &t)
{
    const QString what = byWhat(t.by);
    if (t.test.kind == TestKind::None)
        return tr("共 %1 个结果：尚无可比较者（须至少两类各有结果，且结果不止一种）。").arg(t.counted);
    QString test = t.test.kind == TestKind::FisherExact
        ? tr("Fisher 精确检验")
        : tr("卡方检验，自由度 %1").arg(t.test.degrees);
    if (t.test.kind == TestKind::ChiSquare && t.test.smallestExpected < 5)
        test += tr("；有的格子期望数不足 5，只是近似");
    const QString p = pText(t.test.p);
    if (t.test.p >= 0.05)
        return tr("共 %1 个结果：看不出结果随%2而不同，与偶然无从分辨（%3，%4）。").arg(t.counted).arg(what, test, p);
    if (t.test.p >= 0.01)
        return tr("共 %1 个结果：结果似随%2而不同（%3，%4），但证据尚弱：同时看六张表，偶然也常到此。")
            .arg(t.counted)
            .arg(what, test, p);
    return tr("共 %1 个结果：结果随%2而不同，偶然难以解释（%3，%4）。这只说明本书的记录如此，不说明缘由。")
        .arg(t.counted)
        .arg(what, test, p);
}

QString shareText(const Interval &i)
{
    const auto percent = [](double x) { return QString::number(qRound(x * 100)); };
    return QStringLiteral("%1%（%2%–%3%）").arg(percent(i.share), percent(i.low), percent(i.high));
}

json::Value toJson(const Statistics &s)
{
    json::Value out = json::Value::object();
    out["outcomes"] = s.outcomes;
    out["links"] = {{"linked", s.links.linked}, {"relinked", s.links.relinked}, {"lost", s.links.lost},
                    {"ambiguous", s.links.ambiguous}};
    json::Value tables = json::Value::array();
    const char *results[resultCount] = {"good", "even", "bad"};
    for (const Table &t : s.tables) {
        json::Value table = json::Value::object();
        table["by"] = byKey(t.by);
        table["title"] = byTitle(t.by);
        table["counted"] = t.counted;
        table["not_counted"] = t.notCounted;
        json::Value rows = json::Value::array();
        for (const Row &row : t.rows) {
            json::Value r = json::Value::object();
            r["key"] = row.key;
            r["name"] = row.name;
            r["total"] = row.total;
            for (int j = 0; j < resultCount; ++j) {
                json::Value cell = intervalJson(row.shares[j]);
                cell["count"] = row.counts[j];
                r[results[j]] = cell;
            }
            rows.push_back(r);
        }
        table["rows"] = rows;
        json::Value test = json::Value::object();
        test["kind"] = t.test.kind == TestKind::FisherExact ? json::Value("fisher_exact")
            : t.test.kind == TestKind::ChiSquare           ? json::Value("chi_square")
                                                           : json::Value();
        test["p"] = t.test.kind == TestKind::None ? json::Value() : json::Value(t.test.p);
        test["statistic"] = t.test.kind == TestKind::ChiSquare ? json::Value(t.test.statistic) : json::Value();
        test["degrees_of_freedom"] = t.test.kind == TestKind::None ? json::Value() : json::Value(t.test.degrees);
        test["words"] = t.words;
        table["test"] = test;
        tables.push_back(table);
    }
    out["tables"] = tables;
    const auto day = [](const DayCheck &d) {
        json::Value v = intervalJson(d.share);
        v["dated"] = d.dated;
        v["on_named_day"] = d.onNamedDay;
        v["chance"] = d.chance;
        return v;
    };
    json::Value total = json::Value::object();
    json::Value cases = json::Value::array();
    for (const TotalCase &t : s.total.cases)
        cases.push_back({{"rowid", t.rowid}, {"elapsed_days", t.elapsed}, {"total_days", t.expected}});
    total["cases"] = cases;
    total["within_one_day"] = s.total.withinOneDay;
    total["median_distance_days"] = s.total.medianDistance;
    out["timing"] = {{"good_on_generating_days", day(s.favourable)}, {"bad_on_overcoming_days", day(s.adverse)},
                     {"total", total}};
    return out;
}

QByteArray toCsv(const Statistics &s)
{
    const auto field = [](const QString &text) {
        QString quoted = text;
        if (!quoted.contains(QLatin1Char(',')) && !quoted.contains(QLatin1Char('"')))
            return quoted;
        return QLatin1Char('"') + quoted.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    const auto number = [](double x) { return QString::number(x, 'g', 10); };
    QStringList lines{QStringLiteral("table,row,total,good,good_share,good_low,good_high,even,even_share,even_low,"
                                     "even_high,bad,bad_share,bad_low,bad_high,test,p")};
    for (const Table &t : s.tables) {
        const QString kind = t.test.kind == TestKind::FisherExact ? QStringLiteral("fisher_exact")
            : t.test.kind == TestKind::ChiSquare                 ? QStringLiteral("chi_square")
                                                                 : QString();
        for (const Row &row : t.rows) {
            QStringList cells{byKey(t.by), field(row.name), QString::number(row.total)};
            for (int j = 0; j < resultCount; ++j)
                cells << QString::number(row.counts[j]) << number(row.shares[j].share) << number(row.shares[j].low)
                      << number(row.shares[j].high);
            cells << kind << (kind.isEmpty() ? QString() : number(t.test.p));
            lines << cells.join(QLatin1Char(','));
        }
    }
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QString methodNote()
{
    return tr("只数已给出结果（吉、平、凶）的记录；区间为 Wilson 95% 区间；检验看结果是否随关系而不同："
              "表小用 Fisher 精确检验，表大用卡方检验。数字只是本书记录所示，记录少时说明不了什么。");
}

QString toText(const Statistics &s)
{
    QStringList lines;
    int counts[resultCount] = {0, 0, 0};
    for (const Row &row : s.tables.first().rows)
        for (int j = 0; j < resultCount; ++j)
            counts[j] += row.counts[j];
    lines << tr("【统计】共 %1 个结果：吉 %2，平 %3，凶 %4。")
                 .arg(s.outcomes)
                 .arg(counts[0])
                 .arg(counts[1])
                 .arg(counts[2]);
    lines << methodNote();
    if (s.links.lost + s.links.ambiguous > 0)
        lines << tr("另有 %1 个结果找不到原记录（已被别的程序删改），%2 个无法分辨属于哪条记录，均未计入。")
                     .arg(s.links.lost)
                     .arg(s.links.ambiguous);
    for (const Table &t : s.tables) {
        lines << QString() << QStringLiteral("【%1】").arg(byTitle(t.by));
        for (const Row &row : t.rows) {
            if (row.total == 0)
                continue;
            lines << tr("%1　%2 个　吉 %3　平 %4　凶 %5")
                         .arg(row.name)
                         .arg(row.total)
                         .arg(shareText(row.shares[0]), shareText(row.shares[1]), shareText(row.shares[2]));
        }
        if (t.notCounted > 0)
            lines << tr("未计入　%1 个结果没有记下此项。").arg(t.notCounted);
        lines << tr("检验　%1").arg(t.words);
    }
    lines << QString() << tr("【应期】");
    lines << tr("吉应　%1 个有日期的吉，%2 个落在生体之卦的卦气日：%3；偶然约 %4%。")
                 .arg(s.favourable.dated)
                 .arg(s.favourable.onNamedDay)
                 .arg(shareText(s.favourable.share))
                 .arg(qRound(s.favourable.chance * 100));
    lines << tr("凶应　%1 个有日期的凶，%2 个落在克体之卦的卦气日：%3；偶然约 %4%。")
                 .arg(s.adverse.dated)
                 .arg(s.adverse.onNamedDay)
                 .arg(shareText(s.adverse.share))
                 .arg(qRound(s.adverse.chance * 100));
    lines << tr("卦数　%1 个有成卦之数的结果，%2 个在其日数前后一日内；相差日数的中位数 %3。")
                 .arg(s.total.cases.size())
                 .arg(s.total.withinOneDay)
                 .arg(s.total.medianDistance);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace casebook
