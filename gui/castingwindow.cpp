// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting window: its pages, the 端法 object picker over the book's 类象, the hour, the checks of what
// was typed, and the casting through the engine.
#include "gui/castingwindow.h"
#include "ui_castingwindow.h"

#include "calendar/calendarlibrary.h"
#include "calendar/lunartime.h"
#include "calendar/names.h"
#include "casting/bookmethods.h"
#include "casting/hexagram.h"
#include "reading/images.h"

#include <QDateTime>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QRegularExpression>

namespace {

// The method of each page, in the order of the tabs.
const casting::Method kPageMethods[] = {
    casting::Method::Count,    casting::Method::Sound,  casting::Method::Counts,
    casting::Method::Object,   casting::Method::ZhangChi, casting::Method::ChiCun,
    casting::Method::Lunar,    casting::Method::Words,  casting::Method::Lines,
};

// An object's trigram, its name, and its place in the lists ("trigram/category/index"), the same in
// both masters.
enum ItemRole { TrigramRole = Qt::UserRole, ThingRole, PlaceRole };

using hexagram::trigramWithSymbol;

// The directions in the list's order: 北 东北 东 东南 南 西南 西 西北, by their trigrams.
constexpr int kDirectionOrder[8] = {6, 7, 4, 5, 3, 8, 2, 1};

// The twelve branches with the clock hours they cover (子 23–1 时 …).
QStringList branchLabels()
{
    QStringList labels;
    for (int b = 1; b <= 12; ++b) {
        const int from = (2 * b + 21) % 24; // 子 from 23, 丑 from 1 …
        labels << CastingWindow::tr("%1（%2–%3 时）").arg(calendar::branchName(b)).arg(from).arg((from + 2) % 24);
    }
    return labels;
}

// A list "a,b,c" (also with "，" or "、") read item by item; false when an item does not read.
bool readList(const QString &text, QVector<int> *values, int (*read)(const QString &))
{
    values->clear();
    if (text.trimmed().isEmpty())
        return true;
    static const QRegularExpression separators(QStringLiteral("[,，、]"));
    for (const QString &item : text.split(separators)) {
        const int value = read(item.trimmed());
        if (value < 0)
            return false;
        values->append(value);
    }
    return true;
}

// A stroke count as typed: a whole number of 1 or more, or "-" to look it up (0); -1 otherwise.
int readStrokes(const QString &item)
{
    if (item == QLatin1String("-"))
        return 0;
    bool ok = false;
    const int n = item.toInt(&ok, 10);
    return ok && n >= 1 ? n : -1;
}

// A moment "YYYY-MM-DD HH:MM[:SS]" that is a real one; false for anything else.
bool readMoment(const QString &text, SolarInputs *moment)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    *moment = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
               m.captured(5).toInt(), m.captured(6).toInt()};
    return isValidMoment(*moment);
}

} // namespace

CastingWindow::CastingWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Casting)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Window); // its own window, also when the main window owns it

    // The items first, their names in nameItems (again on each change of language).
    for (int t = 1; t <= 8; ++t) {
        ui->comboBox_objectTrigram->addItem(QString(), t);
        ui->comboBox_linesUpper->addItem(QString(), t);
        ui->comboBox_linesLower->addItem(QString(), t);
    }
    for (const int t : kDirectionOrder)
        ui->comboBox_direction->addItem(QString(), t);
    for (int b = 1; b <= 12; ++b) {
        ui->comboBox_hourBranch->addItem(QString());
        ui->comboBox_lunarHour->addItem(QString());
        ui->comboBox_lunarYear->addItem(calendar::branchName(b)); // the same in both scripts
    }
    nameItems();
    fillObjects();

    // Return in a field casts, as the button does; the search field only searches.
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (field != ui->lineEdit_objectSearch)
            connect(field, &QLineEdit::returnPressed, ui->pushButton_cast, &QPushButton::click);
    }
    // Typing a moment chooses it.
    connect(ui->lineEdit_moment, &QLineEdit::textEdited, ui->radioButton_hourMoment, [this] {
        ui->radioButton_hourMoment->setChecked(true);
    });
    connect(ui->comboBox_hourBranch, QOverload<int>::of(&QComboBox::activated), ui->radioButton_hourBranch, [this] {
        ui->radioButton_hourBranch->setChecked(true);
    });
    on_tabWidget_methods_currentChanged(ui->tabWidget_methods->currentIndex());
}

CastingWindow::~CastingWindow()
{
    delete ui;
}

void CastingWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && shownIn != language::current()) {
        shownIn = language::current();
        ui->retranslateUi(this);
        nameItems();
        fillObjects();
        showOutcome();
    }
    QWidget::changeEvent(event);
}

void CastingWindow::nameItems()
{
    for (int t = 1; t <= 8; ++t) {
        const QString label = trigramWithSymbol(t);
        ui->comboBox_objectTrigram->setItemText(t - 1, label);
        ui->comboBox_linesUpper->setItemText(t - 1, label);
        ui->comboBox_linesLower->setItemText(t - 1, label);
    }
    for (int i = 0; i < ui->comboBox_direction->count(); ++i) {
        const int t = kDirectionOrder[i];
        ui->comboBox_direction->setItemText(i, tr("%1（%2）").arg(casting::directionName(t), trigramWithSymbol(t)));
    }
    const QStringList branches = branchLabels();
    for (int i = 0; i < branches.size(); ++i) {
        ui->comboBox_hourBranch->setItemText(i, branches.at(i));
        ui->comboBox_lunarHour->setItemText(i, branches.at(i));
    }
}

void CastingWindow::fillObjects()
{
    // The item picked, by its place in the lists, which the two masters share item for item.
    const QListWidgetItem *current = ui->listWidget_objects->currentItem();
    const QVariant pickedPlace = current ? current->data(PlaceRole) : QVariant();
    QListWidgetItem *picked = nullptr;
    ui->listWidget_objects->clear();
    // A colour under the trigram of the book's colour rule comes first and says so; a colour that the
    // 类象 lists put elsewhere says where it comes from.
    for (const reading::ObjectChoice &choice : reading::objectChoices()) {
        const QString where = reading::imageCategoryLabel(choice.category);
        QString label;
        switch (choice.source) {
        case reading::ObjectSource::ColourRule:
            label = tr("%1　%2 · 验色占").arg(choice.thing, trigramWithSymbol(choice.trigram));
            break;
        case reading::ObjectSource::ColourList:
            label = tr("%1　%2 · %3（类象，非验色占）").arg(choice.thing, trigramWithSymbol(choice.trigram), where);
            break;
        case reading::ObjectSource::Lists:
            label = tr("%1　%2 · %3").arg(choice.thing, trigramWithSymbol(choice.trigram), where);
            break;
        }
        auto *item = new QListWidgetItem(label, ui->listWidget_objects);
        item->setData(TrigramRole, choice.trigram);
        item->setData(ThingRole, choice.thing);
        item->setData(PlaceRole, QStringLiteral("%1/%2/%3").arg(choice.trigram).arg(int(choice.category)).arg(choice.index));
        if (pickedPlace.isValid() && item->data(PlaceRole) == pickedPlace)
            picked = item;
    }
    if (picked)
        ui->listWidget_objects->setCurrentItem(picked); // takes the thing's name in this script
    on_lineEdit_objectSearch_textChanged(ui->lineEdit_objectSearch->text());
}

void CastingWindow::on_lineEdit_objectSearch_textChanged(const QString &text)
{
    for (int i = 0; i < ui->listWidget_objects->count(); ++i) {
        QListWidgetItem *item = ui->listWidget_objects->item(i);
        item->setHidden(!item->data(ThingRole).toString().contains(text.trimmed()));
    }
}

void CastingWindow::on_listWidget_objects_currentItemChanged(QListWidgetItem *current)
{
    if (!current)
        return;
    pickedObject = current->data(ThingRole).toString();
    ui->comboBox_objectTrigram->setCurrentIndex(current->data(TrigramRole).toInt() - 1);
}

void CastingWindow::on_comboBox_objectTrigram_activated(int)
{
    // A trigram picked directly: no item of the lists stands for it any more.
    pickedObject.clear();
    ui->listWidget_objects->setCurrentItem(nullptr);
}

void CastingWindow::on_tabWidget_methods_currentChanged(int index)
{
    // A given lunar date names its own hour.
    ui->groupBox_hour->setEnabled(kPageMethods[index] != casting::Method::Lunar);
    outcome = Outcome::None;
    ui->label_message->clear();
}

bool CastingWindow::readInput(casting::Input *result, QString *error) const
{
    casting::Input in;
    in.method = kPageMethods[ui->tabWidget_methods->currentIndex()];
    if (in.method != casting::Method::Lunar) {
        if (ui->radioButton_hourBranch->isChecked()) {
            in.hourBranch = ui->comboBox_hourBranch->currentIndex() + 1;
        } else {
            SolarInputs moment;
            if (ui->radioButton_hourMoment->isChecked()) {
                if (!readMoment(ui->lineEdit_moment->text(), &moment)) {
                    *error = tr("时刻应为真实的日期与时间，写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS：%1")
                                 .arg(ui->lineEdit_moment->text());
                    return false;
                }
            } else { // 当前时间: the machine's clock, read as Beijing time as the main window does
                const QDateTime now = QDateTime::currentDateTime();
                moment = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                          now.time().minute(), now.time().second()};
            }
            in.year = QString::number(moment.year);
            in.month = QString::number(moment.month);
            in.day = QString::number(moment.day);
            in.hour = moment.hour;
            in.minute = moment.minute;
            in.second = moment.second;
        }
    }
    switch (in.method) {
    case casting::Method::Count:
        in.count = ui->spinBox_count->value();
        break;
    case casting::Method::Sound:
        in.count = ui->spinBox_sound->value();
        break;
    case casting::Method::Counts:
        in.count = ui->spinBox_countFirst->value();
        in.secondCount = ui->spinBox_countSecond->value();
        break;
    case casting::Method::Object:
        in.object = ui->comboBox_objectTrigram->currentData().toInt();
        in.objectName = pickedObject;
        in.direction = ui->comboBox_direction->currentData().toInt();
        break;
    case casting::Method::ZhangChi:
        in.larger = ui->spinBox_zhang->value();
        in.smaller = ui->spinBox_zhangChiChi->value();
        break;
    case casting::Method::ChiCun:
        in.larger = ui->spinBox_chi->value();
        in.smaller = ui->spinBox_cun->value();
        break;
    case casting::Method::Lunar:
        in.lunarYearBranch = ui->comboBox_lunarYear->currentIndex() + 1;
        in.lunarMonth = ui->spinBox_lunarMonth->value();
        in.lunarDay = ui->spinBox_lunarDay->value();
        in.hourBranch = ui->comboBox_lunarHour->currentIndex() + 1;
        in.added = ui->spinBox_added->value();
        break;
    case casting::Method::Words: {
        in.words = ui->lineEdit_words->text();
        if (!readList(ui->lineEdit_strokes->text(), &in.strokes, readStrokes)) {
            *error = tr("笔画应为逐字的数，以逗号分开，- 为查表：%1").arg(ui->lineEdit_strokes->text());
            return false;
        }
        if (!readList(ui->lineEdit_tones->text(), &in.tones, casting::toneFromText)) {
            *error = tr("声调应为逐字的 平 上 去 入 或 1–4，以逗号分开，- 为查：%1").arg(ui->lineEdit_tones->text());
            return false;
        }
        QVector<int> split;
        if (!readList(ui->lineEdit_split->text(), &split, readStrokes) || !(split.isEmpty() || split.size() == 2)
            || split.contains(0)) {
            *error = tr("左右应为左边与右边的笔画两个数，如 4,4：%1").arg(ui->lineEdit_split->text());
            return false;
        }
        in.splitLeft = split.value(0);
        in.splitRight = split.value(1);
        break;
    }
    case casting::Method::Lines:
        in.recordUpper = ui->comboBox_linesUpper->currentData().toInt();
        in.recordLower = ui->comboBox_linesLower->currentData().toInt();
        in.recordMoving = ui->spinBox_linesMoving->value();
        break;
    default:
        break;
    }
    *result = in;
    return true;
}

QString CastingWindow::refusalText(const casting::Casting &c)
{
    const casting::Input &in = c.input;
    QString character;
    if (c.refusalPosition >= 0 && c.refusalPosition < c.words.characters.size())
        character = QString::fromUcs4(&c.words.characters.at(c.refusalPosition).code, 1);
    switch (c.refusal) {
    case casting::Refusal::BadMoment: return tr("时刻不是真实的日期与时间。");
    case casting::Refusal::BadHour: return tr("时辰应为子至亥。");
    case casting::Refusal::BadCount: return tr("数应为 1 或以上。");
    case casting::Refusal::BadLength:
        return c.refusalPosition == 0 ? tr("大的单位应为 1 或以上。") : tr("小的单位应为 0 至 9（十个即进一）。");
    case casting::Refusal::BadTrigram: return tr("请选物卦与方位。");
    case casting::Refusal::BadLunarDate: return tr("农历年支、月（1–12）、日（1–30）有误。");
    case casting::Refusal::BadAdded: return tr("加数应为 0 或以上。");
    case casting::Refusal::NoWords: return tr("请输入字。");
    case casting::Refusal::StrokesCount:
        return tr("笔画给了 %1 个数，字却有 %2 个。").arg(in.strokes.size()).arg(c.words.characters.size());
    case casting::Refusal::TonesCount:
        return tr("声调给了 %1 个，字却有 %2 个。").arg(in.tones.size()).arg(c.words.characters.size());
    case casting::Refusal::StrokesNotUsed: return tr("四字以上按声调或字数起卦，不用笔画：请清空笔画。");
    case casting::Refusal::TonesNotUsed: return tr("声调只用于四至十字：请清空声调。");
    case casting::Refusal::SplitNotUsed: return tr("左右只用于一字：请清空左右。");
    case casting::Refusal::BadStrokes: return tr("「%1」的笔画有误。").arg(character);
    case casting::Refusal::BadTone: return tr("「%1」的声调有误。").arg(character);
    case casting::Refusal::BadSplit: return tr("左右两边应各为 1 画以上，且合起来等于所给的笔画。");
    case casting::Refusal::UnknownStrokes: return tr("笔画表中没有「%1」：请在笔画中逐字给出。").arg(character);
    case casting::Refusal::UnknownTone: return tr("查不到「%1」的声调：请在声调中逐字给出。").arg(character);
    case casting::Refusal::UnknownSplit:
        return tr("「%1」的左右无法按部首查得：请在左右中给出，如 4,4。").arg(character);
    case casting::Refusal::BadLines: return tr("上卦、下卦应为乾至坤，动爻应为 1 至 6。");
    default: break;
    }
    return tr("无法起卦。");
}

void CastingWindow::showMessage(const QString &text, bool wrong)
{
    ui->label_message->setStyleSheet(wrong ? QStringLiteral("color: #b00000;") : QString());
    ui->label_message->setText(text);
}

void CastingWindow::showOutcome()
{
    switch (outcome) {
    case Outcome::None:
        break;
    case Outcome::BadInput: { // what the fields hold now, in words of the language in force
        casting::Input in;
        QString error;
        if (readInput(&in, &error))
            ui->label_message->clear();
        else
            showMessage(error, true);
        break;
    }
    case Outcome::Cast:
        if (lastCasting.isCast())
            showMessage(tr("已起卦：%1，第%2爻动。").arg(hexagram::name(lastCasting.hexagrams.primary)).arg(lastCasting.dong),
                        false);
        else
            showMessage(refusalText(lastCasting), true);
        break;
    }
}

void CastingWindow::on_pushButton_cast_clicked()
{
    casting::Input in;
    QString error;
    if (!readInput(&in, &error)) {
        outcome = Outcome::BadInput;
        showOutcome();
        return;
    }
    CalendarLibrary library;
    lastCasting = casting::cast(in, library);
    outcome = Outcome::Cast;
    showOutcome();
    if (lastCasting.isCast())
        emit castingMade(lastCasting);
}
