// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading rules: phases of trigrams and branches, generating and overcoming, 体用, 旺衰, the calendar notes,
// and the aids: the topic's line, the 生体 and 克体 notes, 应期 and the two parties.
#include "reading/reading.h"

#include "casting/castingmath.h"
#include "casting/methods.h"
#include "calendar/names.h"
#include "reading/images.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace reading {

namespace {

// Position of each phase in the generating cycle 木 → 火 → 土 → 金 → 水.
int cyclePosition(Element e)
{
    // Only the distance between two positions counts: generates looks for one step and overcomes
    // for two, both modulo 5. A renumbering that broke the cycle would change every relation,
    // grade and month state built on them.
    switch (e) {
    case Element::Wood: return 0;
    case Element::Fire: return 1;
    case Element::Earth: return 2;
    case Element::Metal: return 3;
    case Element::Water: return 4;
    }
    return 0;
}

// Four conventions on the clock, the year, the month and the day go to every casting that gets
// here. The method then adds at most one line on how its numbers were taken. read calls this only
// when the casting has a calendar.
QStringList conventionsOf(const casting::Casting &c)
{
    QStringList lines{
        QCoreApplication::translate("reading", "时刻为北京时间（UTC+8），未作真太阳时或经度校正。"),
        QCoreApplication::translate("reading", "年柱以立春交节时刻换年，不以正月初一。"),
        QCoreApplication::translate("reading", "月柱以十二节（立春、惊蛰、清明……）交节时刻换月；旺衰所据的月令是月柱地支。"),
        QCoreApplication::translate("reading", "日柱自 23:00 起算作次日，时柱随之；农历日期按民用日，不随 23:00 换日。"),
    };
    switch (c.input.method) {
    case casting::Method::Pillars:
        lines << QCoreApplication::translate("reading", "四柱起卦：年数取年柱地支（子1…亥12），月、日取农历月日"
                                                        "（闰月按所闰之月计），时数取时柱地支。");
        break;
    case casting::Method::Numbers:
        // The dot separates the numbers, so a string without one is a single number, and only then
        // does the hour branch supply the lower trigram: "12" gets the line, "3.5" does not.
        if (!c.input.numbers.contains(QLatin1Char('.')))
            lines << QCoreApplication::translate("reading", "单数起卦：下卦取时柱地支序数（子1…亥12）。");
        break;
    case casting::Method::Characters:
        if (c.input.characters.size() == 1)
            lines << QCoreApplication::translate("reading", "单字起卦：下卦取时柱地支序数（子1…亥12）。");
        break;
    default:
        break;
    }
    return lines;
}

// Explains the two places where pillars and lunar date may disagree: the year around 立春 and the
// lunar new year, and the day from 23:00. At most two notes result, the one on the year first.
QStringList notesOf(const casting::Casting &c)
{
    QStringList notes;
    const LunarTime &t = c.calendar;
    const int lunarYearNumber = calendar::yearSexagenary(t.lunarYear);
    // The year pillar turns at 立春 and the lunar year at the new year, so for some days the two
    // numbers differ. Outside that gap they are equal and no note is needed.
    if (t.yearNum != lunarYearNumber) {
        const QString pillarYear = calendar::ganzhiName(t.yearNum);
        const QString lunarYear = calendar::ganzhiName(lunarYearNumber);
        // Tells which of the two has moved on. With lunar year 癸卯 and pillar 甲辰 the pillar equals
        // the next lunar year, so 立春 came first; otherwise the lunar year is the one ahead. Adding
        // 1 to the year, not to its sexagenary number, avoids handling the end of the cycle of
        // sixty here.
        if (t.yearNum == calendar::yearSexagenary(t.lunarYear + 1))
            notes << QCoreApplication::translate("reading", "此刻在立春之后、农历新年之前：年柱已是%1，农历月日仍属%2年。")
                         .arg(pillarYear, lunarYear);
        else
            notes << QCoreApplication::translate("reading", "此刻在农历新年之后、立春之前：农历月日已属%1年，年柱仍是%2。")
                         .arg(lunarYear, pillarYear);
    }
    // Hour 23 is the only one in question: the day pillar has already changed while the civil date
    // has not, and at midnight the civil date follows.
    if (c.moment.hour == 23)
        notes << QCoreApplication::translate("reading", "此刻在 23:00 之后：日柱、时柱已按次日计，农历日期仍是当日。");
    return notes;
}

// The topic asked about, read from this casting's trigrams and its relation of 用 to 体.
TopicReading topicReading(Topic topic, const QVector<RoleTrigram> &trigrams, Relation yongToTi)
{
    // There are three outcomes: no topic sets nothing but the topic itself, an ordinary topic
    // takes the one text that fits the relation of 用, and the weather collects a text for each
    // different trigram.
    TopicReading out;
    out.topic = topic;
    if (topic == Topic::None)
        return out;
    const TopicText &book = topicText(topic);
    out.general = book.general;
    out.notes = book.notes;
    if (topic != Topic::Weather) {
        // relation is filled in this branch only, so whoever uses the result must test byRelation
        // before reading it; topicItems does so.
        out.byRelation = true;
        out.relation = yongToTi;
        out.text = book.relationText(yongToTi);
        return out;
    }
    // 凡占天时，不分体用，全观诸卦: every trigram of the reading counts, 体 and 用 alike.
    for (const RoleTrigram &t : trigrams) {
        auto same = [&t](const WeatherTrigram &w) { return w.trigram == t.trigram; };
        // The first sight of a trigram appends it with count 1 and a later one raises that count,
        // so the counts add up to the number of trigrams passed in. 坎 坎 离 坎 震 gives 坎 3, 离 1, 震 1.
        const auto it = std::find_if(out.weather.begin(), out.weather.end(), same);
        if (it != out.weather.end())
            ++it->count;
        else
            out.weather.append({t.trigram, 1, book.trigrams[t.trigram - 1]});
    }
    // The sort has to be stable: trigrams seen equally often then keep the order of their roles,
    // with 体 before 用 before the nuclear ones.
    std::stable_sort(out.weather.begin(), out.weather.end(),
                     [](const WeatherTrigram &a, const WeatherTrigram &b) { return a.count > b.count; });
    // Joined after the sort, so that the combined text also begins with the most frequent trigram.
    for (const WeatherTrigram &w : qAsConst(out.weather))
        out.text += w.text;
    return out;
}

// The notes of the trigrams among 用, 互 and 变 that generate or overcome 体, each trigram once per kind.
QVector<TrigramNote> trigramNotes(const QVector<RelationRow> &relations)
{
    QVector<TrigramNote> notes;
    // Going through the kinds in the outer loop puts all the 生体 notes before the 克体 ones, whatever
    // the order of the stages.
    for (const Relation kind : {Relation::GeneratesTi, Relation::OvercomesTi}) {
        for (const RelationRow &row : relations) {
            if (row.relation != kind)
                continue;
            auto same = [&row](const TrigramNote &n) { return n.trigram == row.trigram && n.relation == row.relation; };
            // A trigram met again adds its stage to the note it already has instead of repeating
            // the text: 坎 as 用 and again as the changed trigram gives one note with two stages.
            const auto it = std::find_if(notes.begin(), notes.end(), same);
            if (it != notes.end()) {
                it->stages.append(row.stage);
                continue;
            }
            // The notes of a kind are indexed from 0 and trigrams are numbered from 1, so the row
            // must hold a trigram from 1 to 8.
            notes.append({row.trigram, kind, {row.stage}, relationNotes(kind)[row.trigram - 1]});
        }
    }
    return notes;
}

// The days come from the trigram's phase and the branches from its own 时序 item. 震 and 巽, both 木,
// therefore share their days, while their branches are looked up separately. The values are in the
// order of the fields of TimingRow.
TimingRow timingRow(const RelationRow &row)
{
    return {row.stage, row.trigram, row.relation, trigramDays(row.trigram), trigramSeasonBranches(row.trigram)};
}

Timing timingOf(const casting::Casting &c, const Options &options, const QVector<RelationRow> &relations)
{
    // The total and the posture come first, as they depend on the method and the options alone;
    // the lists below are then appended to the same result.
    Timing t = totalTiming(c, options);
    for (const RelationRow &row : relations) {
        // Each row lands in one list at most: 生体 and 比和 are favourable, 克体 is adverse, and 体生 and
        // 体克 are left out here.
        if (row.relation == Relation::GeneratesTi || row.relation == Relation::Same)
            t.favourable.append(timingRow(row));
        else if (row.relation == Relation::OvercomesTi)
            t.adverse.append(timingRow(row));
    }
    // 求财: 若卦中有体克用之卦，及生体之卦，则有财，此卦气即见财之日。若卦中有克体之卦，及体生用之卦，即破财，
    // 此卦气破财之日。 "体克用之卦" is read as every trigram 体 overcomes, at any stage, as 生体之卦 is.
    if (options.topic == Topic::Wealth) {
        // Set even if both lists stay empty, so that the rendering still shows the two headings
        // and says that no trigram fits.
        t.wealthRule = true;
        // These lists are filled apart from the two above, so a 生体 trigram stands in both
        // favourable and gain. A 比和 trigram is in neither gain nor loss.
        for (const RelationRow &row : relations) {
            if (row.relation == Relation::TiOvercomes || row.relation == Relation::GeneratesTi)
                t.gain.append(timingRow(row));
            else if (row.relation == Relation::OvercomesTi || row.relation == Relation::TiGenerates)
                t.loss.append(timingRow(row));
        }
    }
    return t;
}

// The relations after 用 are the two nuclear trigrams and the changed one: the parties are counted there.
Parties partiesOf(Element ti, Element yong, const QVector<RelationRow> &relations)
{
    Parties p;
    // Starts at 1 because row 0 is 用 itself, which is not counted in its own party. This relies on
    // the row order that relations sets.
    for (int i = 1; i < relations.size(); ++i) {
        const RelationRow &row = relations.at(i);
        // The party of 体 takes in its own phase and the one that generates it: for 体 火 these are 火
        // and 木.
        const bool withTi = row.element == ti || generates(row.element, ti);
        if (withTi)
            p.ti.append(row);
        // With one phase for 体 and 用 both parties get the same members. Otherwise a trigram that
        // generates 体 never counts for 用: with 体 火 and 用 木, every 木 goes to 体 and the party of 用
        // stays empty.
        if (ti == yong ? withTi : row.element == yong && !withTi)
            p.yong.append(row);
    }
    // Sizes are compared only between different phases, since equal phases give equal lists. On a
    // tie stronger keeps its initial value.
    if (ti != yong && p.ti.size() != p.yong.size())
        p.stronger = p.ti.size() > p.yong.size() ? Side::Ti : Side::Yong;
    return p;
}

} // namespace

Timing totalTiming(const casting::Casting &c, const Options &options)
{
    Timing t;
    t.kind = castingKind(c.input.method);
    if (casting::hasCastingTotal(c.input.method)) {
        // The total is the number for the moving line before its reduction, so it may be well
        // above 6. An object casting with 3, 1 and hour 5 has the total 9.
        t.count = c.reduction.raw.moving;
        t.totalKind = takesPosture(c.input.method) ? TotalKind::Posture : TotalKind::WholeHexagram;
    }
    if (t.totalKind == TotalKind::Posture) {
        // Counting in half days keeps half of an odd total an integer. A count of 9 gives 9 half
        // days walking (4.5 days), 18 standing (9 days) and 36 sitting (18 days).
        t.posture = options.posture;
        switch (options.posture) {
        case Posture::Unknown: break;
        case Posture::Walking: t.halfDays = t.count; break;      // 中分而取其半
        case Posture::Standing: t.halfDays = 2 * t.count; break; // 止以成卦之数定之
        case Posture::Sitting: t.halfDays = 4 * t.count; break;  // 倍其成卦之数
        case Posture::Running:                                   // 走则愈速: no count
        case Posture::Lying: break;                              // 卧则愈迟: no count
        }
    }
    return t;
}

namespace {

// By Role.
const char *const kRoleNames[5] = {
    QT_TRANSLATE_NOOP("reading", "体"),   QT_TRANSLATE_NOOP("reading", "用"),
    QT_TRANSLATE_NOOP("reading", "上互"), QT_TRANSLATE_NOOP("reading", "下互"),
    QT_TRANSLATE_NOOP("reading", "变"),
};

} // namespace

QString roleName(Role role)
{
    // The value of the enumerator is the index, so the names in kRoleNames must stay in the order
    // of Role.
    return QCoreApplication::translate("reading", kRoleNames[int(role)]);
}

QString roleKey(Role role)
{
    // The same name without translation, so the key does not change with the language of the
    // program.
    return QString::fromUtf8(kRoleNames[int(role)]);
}

CastingKind castingKind(casting::Method method)
{
    // A method not named here counts as Xiantian. A new method that starts from a trigram instead
    // of a number needs its own case, which also makes takesPosture accept it.
    switch (method) {
    case casting::Method::Object:
        return CastingKind::Houtian;
    case casting::Method::Record:
    case casting::Method::Lines:
        return CastingKind::Unknown; // the hexagram is given, not how it came about
    default:
        return CastingKind::Xiantian; // every other way has its numbers first
    }
}

bool takesPosture(casting::Method method)
{
    return castingKind(method) == CastingKind::Houtian;
}

QVector<int> trigramSeasonBranches(int trigram)
{
    if (!hexagram::isTrigramNumber(trigram))
        return {};
    // The item of 时序 that names the trigram's own 年月日时 starts with its branches (戌亥年月日时,
    // 午火年月日时); the simplified master's, whatever the language.
    static const QString yearMonthDayHour = QStringLiteral("年月日时");
    QVector<int> branches;
    for (const QString &item : trigramImages(trigram, Script::Simplified).items(ImageCategory::Seasons)) {
        if (!item.endsWith(yearMonthDayHour))
            continue;
        static const QString kBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
        for (const QChar ch : item) {
            // For 戌亥年月日时, 戌 is at index 10 and gives 11, 亥 gives 12, and 年 is not found, so −1 + 1
            // = 0 ends the scan. The result is {11, 12}.
            const int b = kBranches.indexOf(ch) + 1; // 1–12; 0 at the first character that is no branch
            if (b == 0)
                break;
            branches << b;
        }
    }
    return branches;
}

QStringList trigramDays(int trigram)
{
    if (!hexagram::isTrigramNumber(trigram))
        return {};
    // Stems 1 (甲) … 10 (癸) and branches 1 (子) … 12 (亥) of each phase, in the book's order.
    std::vector<int> stems, branches;
    switch (trigramElement(trigram)) {
    case Element::Metal: stems = {7, 8}; branches = {9, 10}; break;      // 庚辛 申酉
    case Element::Wood: stems = {1, 2}; branches = {3, 4}; break;        // 甲乙 寅卯
    case Element::Fire: stems = {3, 4}; branches = {6, 7}; break;        // 丙丁 巳午
    case Element::Water: stems = {9, 10}; branches = {12, 1}; break;     // 壬癸 亥子
    case Element::Earth: stems = {5, 6}; branches = {5, 11, 2, 8}; break; // 戊己 辰戌丑未
    }
    // Stems go before branches, so 坎 (水) gives 壬 癸 亥 子. Trigrams of one phase have the same list.
    QStringList days;
    for (int stem : stems)
        days << calendar::stemName(stem);
    for (int branch : branches)
        days << calendar::branchName(branch);
    return days;
}

QString elementName(Element e)
{
    switch (e) {
    case Element::Metal: return QCoreApplication::translate("reading", "金");
    case Element::Wood: return QCoreApplication::translate("reading", "木");
    case Element::Water: return QCoreApplication::translate("reading", "水");
    case Element::Fire: return QCoreApplication::translate("reading", "火");
    case Element::Earth: return QCoreApplication::translate("reading", "土");
    }
    return QString();
}

Element trigramElement(int trigram)
{
    // The default takes 7 and 8 but also any number out of range, so a caller that cannot rely on
    // 1–8 must check first, as trigramDays does.
    switch (trigram) {
    case 1: case 2: return Element::Metal; // 乾 兑
    case 3: return Element::Fire;          // 离
    case 4: case 5: return Element::Wood;  // 震 巽
    case 6: return Element::Water;         // 坎
    default: return Element::Earth;        // 艮 坤
    }
}

Element branchElement(int branch)
{
    // A branch of 0, which stands for no month, would come out as Earth here. read and factText
    // therefore test for 0 before they ask.
    switch (branch) {
    case 3: case 4: return Element::Wood;   // 寅 卯
    case 6: case 7: return Element::Fire;   // 巳 午
    case 9: case 10: return Element::Metal; // 申 酉
    case 12: case 1: return Element::Water; // 亥 子
    default: return Element::Earth;         // 辰 戌 丑 未
    }
}

bool generates(Element a, Element b)
{
    // The modulo closes the cycle: 水 at 4 generates 木 at 0, as (4 + 1) % 5 = 0.
    return (cyclePosition(a) + 1) % 5 == cyclePosition(b);
}

// Two different phases are one or two steps apart in one direction or the other, so exactly one of
// the four relations holds between them. monthState and relationToTi rely on this for their
// untested last case.
bool overcomes(Element a, Element b)
{
    // Each phase overcomes the one two steps on in the generating cycle: 木 → 土, 土 → 水, 水 → 火 …
    return (cyclePosition(a) + 2) % 5 == cyclePosition(b);
}

State monthState(Element e, Element month)
{
    // With the month 木, 木 is 旺, 火 is 相, 水 is 休, 金 is 囚 and 土 is 死. The arguments change places
    // between the tests: first the month generates the phase, then the phase generates the month.
    if (e == month)
        return State::Prosperous;
    if (generates(month, e))
        return State::Strong;
    if (generates(e, month))
        return State::Resting;
    if (overcomes(e, month))
        return State::Confined;
    return State::Dead; // the month overcomes it
}

QString stateName(State s)
{
    switch (s) {
    case State::Unknown: return QCoreApplication::translate("reading", "未知");
    case State::Prosperous: return QCoreApplication::translate("reading", "旺");
    case State::Strong: return QCoreApplication::translate("reading", "相");
    case State::Resting: return QCoreApplication::translate("reading", "休");
    case State::Confined: return QCoreApplication::translate("reading", "囚");
    case State::Dead: return QCoreApplication::translate("reading", "死");
    }
    return QString();
}

QString stageName(Stage s)
{
    switch (s) {
    case Stage::Primary: return QCoreApplication::translate("reading", "本");
    case Stage::Nuclear: return QCoreApplication::translate("reading", "互");
    case Stage::Changed: return QCoreApplication::translate("reading", "变");
    }
    return QString();
}

QString stageWord(Stage s)
{
    // 体 never has a row in the relations, so the trigram of the primary stage is always 用 and is
    // called that instead of 本.
    return s == Stage::Primary ? QCoreApplication::translate("reading", "用") : stageName(s);
}

Relation relationToTi(Element ti, Element x)
{
    // For 体 火: 火 is the same, 木 generates it, 土 is generated by it, 金 is overcome by it, and 水,
    // the one left over, overcomes it.
    if (x == ti)
        return Relation::Same;
    if (generates(x, ti))
        return Relation::GeneratesTi;
    if (generates(ti, x))
        return Relation::TiGenerates;
    if (overcomes(ti, x))
        return Relation::TiOvercomes;
    return Relation::OvercomesTi;
}

QString relationName(Relation r, Stage stage)
{
    // The word for the stage stands where the acting or the suffering trigram belongs, as in 用生体
    // against 体生用. 比和 has no direction and goes without it.
    const QString x = stageWord(stage);
    switch (r) {
    case Relation::Same: return QCoreApplication::translate("reading", "比和");
    case Relation::GeneratesTi: return x + QCoreApplication::translate("reading", "生体");
    case Relation::TiGenerates: return QCoreApplication::translate("reading", "体生") + x;
    case Relation::TiOvercomes: return QCoreApplication::translate("reading", "体克") + x;
    case Relation::OvercomesTi: return x + QCoreApplication::translate("reading", "克体");
    }
    return QString();
}

Grade gradeOf(Relation r)
{
    // The grade follows from the relation alone; neither the stage nor the strength in the month
    // changes it.
    switch (r) {
    case Relation::GeneratesTi: return Grade::GreatFortune;
    case Relation::Same: return Grade::Fortune;
    case Relation::TiOvercomes: return Grade::MinorFortune;
    case Relation::TiGenerates: return Grade::MinorMisfortune;
    case Relation::OvercomesTi: return Grade::Misfortune;
    }
    return Grade::Fortune;
}

QString gradeName(Grade g)
{
    switch (g) {
    case Grade::GreatFortune: return QCoreApplication::translate("reading", "大吉");
    case Grade::Fortune: return QCoreApplication::translate("reading", "吉");
    case Grade::MinorFortune: return QCoreApplication::translate("reading", "小吉");
    case Grade::MinorMisfortune: return QCoreApplication::translate("reading", "小凶");
    case Grade::Misfortune: return QCoreApplication::translate("reading", "凶");
    }
    return QString();
}

TiYong tiYong(int upper, int lower, int moving)
{
    return moving <= 3 ? TiYong{upper, lower} : TiYong{lower, upper};
}

QVector<RelationRow> relations(const hexagram::Derived &h, int moving)
{
    const int upper = hexagram::upperTrigram(h.primary);
    const int lower = hexagram::lowerTrigram(h.primary);
    const TiYong ty = tiYong(upper, lower, moving);
    const Element ti = trigramElement(ty.ti);
    // Only the trigram that holds the moving line is taken from the changed hexagram, as the other
    // one is still 体.
    const int changed = moving <= 3 ? hexagram::lowerTrigram(h.changed) : hexagram::upperTrigram(h.changed);
    // The order of the rows is a contract: read takes them by index for the roles, and partiesOf
    // skips the first as 用.
    const std::pair<Stage, int> rows[] = {
        {Stage::Primary, ty.yong},
        {Stage::Nuclear, hexagram::upperTrigram(h.nuclear)},
        {Stage::Nuclear, hexagram::lowerTrigram(h.nuclear)},
        {Stage::Changed, changed},
    };
    QVector<RelationRow> out;
    for (const auto &[stage, trigram] : rows) {
        const Element e = trigramElement(trigram);
        const Relation r = relationToTi(ti, e);
        out.append({stage, trigram, e, r, gradeOf(r)});
    }
    return out;
}

Reading read(const casting::Casting &c, const Options &options)
{
    Reading r;
    r.casting = c;
    r.options = options;
    // 体 and 用 are taken from the casting's trigram numbers here but from the lines of the primary
    // hexagram in relations, so the casting must keep the two in agreement.
    r.tiYong = tiYong(c.upper, c.lower, c.moving);
    // 乾坤无互，互其变卦: the only two hexagrams that are their own nuclear hexagram.
    const int upper = hexagram::upperTrigram(c.hexagrams.primary);
    // Both trigrams must be 乾 (1), or both 坤 (8); a hexagram that mixes the two does not qualify.
    const bool qianOrKun = upper == hexagram::lowerTrigram(c.hexagrams.primary) && (upper == 1 || upper == 8);
    r.nuclearFromChanged = options.qianKunNuclearFromChanged && qianOrKun;
    r.nuclear = r.nuclearFromChanged ? hexagram::nuclear(c.hexagrams.changed) : c.hexagrams.nuclear;
    // The nuclear hexagram is replaced in a copy, so that the relations use the chosen one while
    // r.casting keeps the hexagrams as they were cast.
    hexagram::Derived used = c.hexagrams;
    used.nuclear = r.nuclear;
    r.relations = relations(used, c.moving);

    const HexagramTexts &primary = classicTexts(c.hexagrams.primary);
    const HexagramTexts &changed = classicTexts(c.hexagrams.changed);
    r.texts.name = primary.name;
    r.texts.judgement = primary.judgement;
    r.texts.image = primary.image;
    // Keeps the index within the six lines; with a moving line out of range the text is left as it
    // was constructed.
    if (c.moving >= 1 && c.moving <= 6)
        r.texts.movingLine = primary.lines[c.moving - 1];
    r.texts.extra = primary.extra;
    r.texts.changedName = changed.name;
    r.texts.changedJudgement = changed.judgement;

    CalendarFacts &cal = r.calendar;
    // Set apart from the calendar below, because a moment may be known when the calendar for it is
    // not, and the casting section shows it all the same.
    if (c.hasMoment)
        cal.moment = momentText(c.moment);
    if (c.hasCalendar()) {
        const LunarTime &t = c.calendar;
        cal.known = true;
        cal.lunarYear = t.lunarYear;
        cal.lunarMonth = t.lunarMonth;
        cal.lunarDay = t.lunarDay;
        cal.leap = t.leapMonth;
        cal.pillars[0] = t.yearNum;
        cal.pillars[1] = t.monthNum;
        cal.pillars[2] = t.dayNum;
        cal.pillars[3] = t.hourNum;
        cal.term = c.term;
        cal.nextTerm = c.nextTerm;
        cal.conventions = conventionsOf(c);
        cal.notes = notesOf(c);
        // Assigned only when there is a calendar. The value 0 means that there is no month, and
        // the strength of 体 and 用 is then not judged.
        r.monthBranch = calendar::branchNumber(t.monthNum);
    }

    r.ti.trigram = r.tiYong.ti;
    r.ti.element = trigramElement(r.tiYong.ti);
    r.yong.trigram = r.tiYong.yong;
    r.yong.element = trigramElement(r.tiYong.yong);
    if (r.monthBranch != 0) {
        const Element month = branchElement(r.monthBranch);
        r.ti.state = monthState(r.ti.element, month);
        r.yong.state = monthState(r.yong.element, month);
    }

    // Fixed order of the roles, bound to the row order of relations. topicReading uses it to
    // settle ties, and the tables of images follow it.
    r.trigrams = {{Role::Ti, r.tiYong.ti},
                  {Role::Yong, r.relations.at(0).trigram},
                  {Role::NuclearUpper, r.relations.at(1).trigram},
                  {Role::NuclearLower, r.relations.at(2).trigram},
                  {Role::Changed, r.relations.at(3).trigram}};
    // Row 0 is 用, so this is the relation the topic's line is chosen by.
    r.topic = topicReading(options.topic, r.trigrams, r.relations.at(0).relation);
    r.trigramNotes = trigramNotes(r.relations);
    r.timing = timingOf(c, options, r.relations);
    r.parties = partiesOf(r.ti.element, r.yong.element, r.relations);
    return r;
}

} // namespace reading
