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
#include "casting/castinput.h"
#include "casting/methods.h"
#include "casting/refusals.h"
#include "casting/hexagram.h"
#include "reading/images.h"

#include <QLineEdit>
#include <QListWidgetItem>

namespace {

// An object's trigram, its name, and its place in the lists ("trigram/category/index"), the same in
// both masters.
enum ItemRole { TrigramRole = Qt::UserRole, ThingRole, PlaceRole };

using hexagram::trigramWithSymbol;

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
    for (const int t : casting::kCompassTrigrams) // 北 东北 东 … 西北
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
        const int t = casting::kCompassTrigrams[i];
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

casting::Method CastingWindow::pageMethod(int index) const
{
    const QWidget *page = ui->tabWidget_methods->widget(index);
    for (const casting::MethodTraits &row : casting::methodTable()) {
        if (row.page && page && page->objectName() == QLatin1String(row.page))
            return row.method;
    }
    Q_ASSERT_X(false, "CastingWindow", "a page without a method in the method table");
    return casting::Method::Count;
}

void CastingWindow::on_tabWidget_methods_currentChanged(int index)
{
    // A method that names its own hour (a given lunar date) takes none from here.
    ui->groupBox_hour->setEnabled(!casting::traits(pageMethod(index)).namesOwnHour);
    outcome = Outcome::None;
    ui->label_message->clear();
}

bool CastingWindow::readInput(casting::Input *result, QString *error) const
{
    casting::Input in;
    in.method = pageMethod(ui->tabWidget_methods->currentIndex());
    if (!casting::traits(in.method).namesOwnHour) {
        if (ui->radioButton_hourBranch->isChecked()) {
            in.hourBranch = ui->comboBox_hourBranch->currentIndex() + 1;
        } else {
            if (ui->radioButton_hourMoment->isChecked()) {
                QString why;
                if (!casting::readMoment(ui->lineEdit_moment->text(), &in, casting::MomentRule::Real, &why)) {
                    *error = tr("时刻应为真实的日期与时间，写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS：%1")
                                 .arg(ui->lineEdit_moment->text());
                    return false;
                }
            } else { // 当前时间: the machine's clock, read as Beijing time as the main window does
                casting::readClock(&in);
            }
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
        if (!casting::readStrokes(ui->lineEdit_strokes->text(), &in.strokes)) {
            *error = tr("笔画应为逐字的数，以逗号分开，- 为查表：%1").arg(ui->lineEdit_strokes->text());
            return false;
        }
        if (!casting::readTones(ui->lineEdit_tones->text(), &in.tones)) {
            *error = tr("声调应为逐字的 平 上 去 入 或 1–4，以逗号分开，- 为查：%1").arg(ui->lineEdit_tones->text());
            return false;
        }
        if (!casting::readSplit(ui->lineEdit_split->text(), &in.splitLeft, &in.splitRight)) {
            *error = tr("左右应为左边与右边的笔画两个数，如 4,4：%1").arg(ui->lineEdit_split->text());
            return false;
        }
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
    return casting::windowRefusalMessage(c);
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
            showMessage(tr("已起卦：%1，第%2爻动。").arg(hexagram::name(lastCasting.hexagrams.primary)).arg(lastCasting.moving),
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
