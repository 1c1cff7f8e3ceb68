// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: form set-up, method switching, current time, result display and casting.
#include "gui/widget.h"
#include "ui_widget.h"

#include "gui/background.h"
#include "gui/castingwindow.h"
#include "calendar/calendarlibrary.h"
#include "casting/castingmath.h"
#include "casting/refusals.h"
#include "gui/gua.h"
#include "calendar/lunartime.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "gui/view.h"
#include "version.h"
#include "calendar/names.h"
#include "casebook/casebook.h"
#include "reading/script.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QShortcut>
#include <QTime>
#include <QVersionNumber>


namespace {

// The product's version as its title shows it: "V" and major.minor of the build's version (V3.6).
QString titleVersion()
{
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(ZORVIN_VERSION));
    return QStringLiteral("V%1.%2").arg(version.majorVersion()).arg(version.minorVersion());
}

// The window's title: before the first casting without pillars; after each casting with the four
// pillars of its moment, or the failure text when the calendar gave none.
QString titleWith(const QString &pillars)
{
    QString title = Widget::tr("Korvale梅花易数排盘 ") + titleVersion();
    if (!pillars.isNull())
        title += QStringLiteral(" [") + pillars + Widget::tr("] BY Miravane");
    return title + QStringLiteral(" · Zorvin " ZORVIN_VERSION);
}

// Writes one line of the casting trace (the engine has joined its items with single spaces).
void trace(const QString &line)
{
    qDebug().noquote() << line;
}

// True when a key press is, or begins, a key sequence that one of the window's enabled buttons,
// QShortcut objects or actions answers to.
bool isOwnShortcut(const QWidget &window, const QKeyEvent &press)
{
    const QKeySequence pressed(int(press.modifiers() & ~Qt::KeypadModifier) | press.key());
    auto answers = [&pressed](const QKeySequence &shortcut) {
        return !shortcut.isEmpty() && pressed.matches(shortcut) != QKeySequence::NoMatch;
    };
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->isEnabled() && answers(button->shortcut()))
            return true;
    for (const QShortcut *shortcut : window.findChildren<QShortcut *>())
        if (shortcut->isEnabled() && answers(shortcut->key()))
            return true;
    for (const QAction *action : window.actions())
        if (action->isEnabled())
            for (const QKeySequence &shortcut : action->shortcuts())
                if (answers(shortcut))
                    return true;
    return false;
}

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget)
{
    ui->setupUi(this);
    setFixedSize(765, 350);
    showTitle();

    auto validator = [this](const char *pattern) {
        return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), this);
    };
    ui->lineEdit_dy->setValidator(validator(casting::kYearPattern));
    ui->lineEdit_dd->setValidator(validator(casting::kDayPattern));
    ui->lineEdit_num->setValidator(validator(casting::kNumbersPattern));
    ui->lineEdit_chiness->setValidator(validator(casting::kCharactersPattern));

    ui->radioButton_Date->setChecked(true); // enables the date inputs through its toggled slot
    on_pushButton_now_clicked();

    // The reading: F9, a double click on any figure (see eventFilter), or the window's context menu.
    connect(new QShortcut(QKeySequence(Qt::Key_F9), this), &QShortcut::activated, this, &Widget::openReading);
    for (Gua *figure : figureWidgets()) {
        figure->setToolTip(tr("双击查看解卦 (F9)"));
        figure->installEventFilter(this);
    }
    // The book's ways of casting: F7, or the context menu.
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this, &Widget::openCasting);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Widget::showContextMenu);

    // A field that takes a key for itself claims the shortcut-override event, and the window's
    // shortcut then never fires: Qt's X11 key bindings make Ctrl+E "end of line" in a line edit.
    // Every field that can hold the focus refuses the override for the window's own shortcuts, so
    // they act from any field, as they do on Windows.
    for (QWidget *field : findChildren<QWidget *>())
        if (field->focusPolicy() != Qt::NoFocus)
            field->installEventFilter(this);
}

bool Widget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isOwnShortcut(*this, *static_cast<QKeyEvent *>(event))) {
        event->ignore(); // not overridden: the shortcut map fires the window's shortcut
        return true;     // and the field never sees the key
    }
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<Gua *>(watched))
        openReading();
    return QWidget::eventFilter(watched, event);
}

Widget::~Widget()
{
    delete ui;
}

void Widget::paintEvent(QPaintEvent *)
{
    paintBackground(this);
}

void Widget::enableMethodInputs(int method)
{
    const bool date = method == 1;
    const bool numbers = method == 2;
    const bool characters = method == 4;
    ui->lineEdit_dy->setEnabled(date);
    ui->lineEdit_dm->setEnabled(date);
    ui->lineEdit_dd->setEnabled(date);
    ui->comboBox_dh->setEnabled(date);
    ui->comboBox_dmm->setEnabled(date);
    ui->comboBox_ds->setEnabled(date);
    ui->comboBox_timeCurr->setEnabled(date);
    ui->lineEdit_num->setEnabled(numbers);
    ui->lineEdit_chiness->setEnabled(characters);
}

void Widget::on_radioButton_srand_toggled(bool checked)
{
    if (checked)
        enableMethodInputs(0);
}

void Widget::on_radioButton_Date_toggled(bool checked)
{
    if (checked)
        enableMethodInputs(1);
}

void Widget::on_radioButton_Nums_toggled(bool checked)
{
    if (checked)
        enableMethodInputs(2);
}

void Widget::on_radioButton_chiness_toggled(bool checked)
{
    if (checked)
        enableMethodInputs(4);
}

void Widget::on_pushButton_now_clicked()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    ui->lineEdit_dy->setText(QString::number(date.year()));
    ui->lineEdit_dm->setText(QString::number(date.month()));
    ui->lineEdit_dd->setText(QString::number(date.day()));
    ui->comboBox_dh->setCurrentIndex(time.hour());
    ui->comboBox_dmm->setCurrentIndex(time.minute());
    ui->comboBox_ds->setCurrentIndex(time.second());
}

void Widget::on_pushButton_about_clicked()
{
    QMessageBox::information(nullptr, tr("关于:"),
                             tr("Korvale梅花排盘 —— Zorvin %1").arg(QStringLiteral(ZORVIN_VERSION)),
                             QMessageBox::Yes, QMessageBox::Yes);
}

QString Widget::guaName(const Gua *figure) const
{
    return hexagram::name(figure->lines);
}

void Widget::showTitle()
{
    setWindowTitle(titleWith(pillarsFailed ? tr("获取失败!") : titlePillars));
}

void Widget::showNames()
{
    if (!ui->label_ben->ready)
        return; // nothing cast yet: the form's own texts stand
    const std::array<Gua *, 5> figures = figureWidgets();
    QLabel *const names[] = {ui->label_benName, ui->label_huName, ui->label_bianName, ui->label_cuoName,
                             ui->label_zongName};
    for (const hexagram::Figure f : hexagram::figures)
        names[int(f)]->setText(hexagram::figureWord(f) + QStringLiteral(":") + guaName(figures[int(f)]));
}

void Widget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        showTitle();
        showNames();
        for (Gua *figure : figureWidgets())
            figure->setToolTip(tr("双击查看解卦 (F9)"));
    }
    QWidget::changeEvent(event);
}

void Widget::chooseLanguage(language::Language chosen)
{
    language::remember(chosen);
    language::apply(chosen);
}

void Widget::showGua()
{
    const hexagram::Derived d = hexagram::derive(shang, xia, dong);
    benYao = d.primary;
    huYao = d.nuclear;
    bianYao = d.changed;
    cuoYao = d.opposite;
    zongYao = d.reversed;

    // The figures and their name labels, in the order of hexagram::figures.
    const std::array<Gua *, 5> figures = figureWidgets();
    for (const hexagram::Figure f : hexagram::figures) {
        const hexagram::Lines &l = hexagram::linesOf(d, f);
        figures[int(f)]->setLines(l[5], l[4], l[3], l[2], l[1], l[0], f == hexagram::Figure::Primary ? dong : 0);
    }
    for (Gua *figure : figures)
        figure->ready = true;
    showNames();
}

void Widget::showRecord(int upper, int lower, int moving)
{
    const casting::Casting record = casting::fromRecord(upper, lower, moving);
    if (!record.isCast()) {
        const casting::RefusalWarning warning = casting::refusalWarning(record.refusal);
        QMessageBox::warning(this, warning.title, warning.text.arg(upper).arg(lower).arg(moving), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    display(record);
}

void Widget::display(const casting::Casting &casting, const QString &question)
{
    shang = casting.upper;
    xia = casting.lower;
    dong = casting.moving;
    showGua();
    setShown(casting, question);
}

std::array<Gua *, 5> Widget::figureWidgets() const
{
    return {ui->label_ben, ui->label_hu, ui->label_bian, ui->label_cuo, ui->label_zong};
}

void Widget::setShown(const casting::Casting &casting, const QString &question)
{
    shown = casting;
    shownQuestion = question;
    hasShown = true;
    if (reading)
        reading->showCasting(shown, shownQuestion);
}

void Widget::openReading()
{
    if (!reading) {
        reading = new ReadingWindow(this);
        if (hasShown)
            reading->showCasting(shown, shownQuestion);
    }
    reading->show();
    reading->raise();
    reading->activateWindow();
}

ReadingWindow *Widget::readingWindow() const
{
    return reading;
}

void Widget::openCasting()
{
    if (!castingMethods) {
        castingMethods = new CastingWindow(this);
        connect(castingMethods, &CastingWindow::castingMade, this, &Widget::showCasting);
    }
    castingMethods->show();
    castingMethods->raise();
    castingMethods->activateWindow();
}

CastingWindow *Widget::castingWindow() const
{
    return castingMethods;
}

void Widget::showCasting(const casting::Casting &casting)
{
    if (!casting.isCast())
        return;
    display(casting);
    openReading();
}

void Widget::showContextMenu(const QPoint &pos)
{
    // The shortcuts are shown after a tab, for reading only: the window's own shortcuts act.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("解卦\tF9"), this, &Widget::openReading);
    menu->addSeparator();
    menu->addAction(tr("占测\tF8"), ui->pushButton_star, &QPushButton::click);
    menu->addAction(tr("保存\tCtrl+S"), ui->pushButton_save, &QPushButton::click);
    menu->addAction(tr("查看记录\tCtrl+E"), ui->pushButton_view, &QPushButton::click);
    menu->addSeparator();
    menu->addAction(tr("更多起卦…\tF7"), this, &Widget::openCasting);
    menu->addSeparator();
    // Each language named in its own script, so that a reader of either finds it.
    QMenu *languages = menu->addMenu(tr("语言"));
    languages->setObjectName(QStringLiteral("menu_language"));
    auto *group = new QActionGroup(languages);
    const std::pair<language::Language, const char *> choices[] = {
        {language::Language::Simplified, "简体中文"}, {language::Language::Traditional, "繁體中文"}};
    for (const auto &[choice, name] : choices) {
        QAction *action = languages->addAction(QString::fromUtf8(name), this, [this, choice = choice] {
            chooseLanguage(choice);
        });
        action->setObjectName(QStringLiteral("action_language_") + language::code(choice));
        action->setCheckable(true);
        action->setChecked(language::current() == choice);
        group->addAction(action);
    }
    menu->popup(mapToGlobal(pos));
}

casting::Input Widget::formInput() const
{
    casting::Input in;
    in.script = reading::currentScript(); // characters are counted in the script of the language in force
    if (ui->radioButton_chiness->isChecked())
        in.method = casting::Method::Characters;
    else if (ui->radioButton_srand->isChecked())
        in.method = casting::Method::Random;
    else if (!ui->radioButton_Date->isChecked())
        in.method = casting::Method::Numbers;
    else if (ui->comboBox_timeCurr->currentIndex() == 0)
        in.method = casting::Method::Pillars;
    else
        in.method = ui->comboBox_timeCurr->currentIndex() == 1 ? casting::Method::HourMinute
                                                               : casting::Method::HourMinuteDigits;
    in.year = ui->lineEdit_dy->text();
    in.month = ui->lineEdit_dm->text();
    in.day = ui->lineEdit_dd->text();
    in.hour = ui->comboBox_dh->currentIndex();
    in.minute = ui->comboBox_dmm->currentIndex();
    in.second = ui->comboBox_ds->currentIndex();
    in.numbers = ui->lineEdit_num->text();
    in.characters = ui->lineEdit_chiness->text();
    return in;
}

void Widget::getLunarTime()
{
    CalendarLibrary library;
    QStringList lines;
    casting::lunarStep(formInput(), library, lunarTime, &lines);
    for (const QString &line : lines)
        trace(line);
}

bool Widget::checkSolarDate() const
{
    return isAcceptedSolarDate(readInteger(ui->lineEdit_dy->text()), readInteger(ui->lineEdit_dm->text()),
                               readInteger(ui->lineEdit_dd->text()));
}

void Widget::on_pushButton_star_clicked()
{
    shang = xia = dong = 0;
    CalendarLibrary library;
    const casting::Casting c = casting::cast(formInput(), library, lunarTime);
    lunarTime = c.calendar;
    for (const QString &line : c.lunarTrace)
        trace(line);

    const bool calendarData = lunarTime.known();
    QStringList pillars;
    for (const int n : {yearNum, monthNum, dayNum, hourNum})
        pillars << calendar::ganzhiName(n);
    titlePillars = pillars.join(QLatin1Char('-'));
    pillarsFailed = !calendarData;
    showTitle();

    for (const QString &line : c.trace)
        trace(line);
    if (!c.isCast()) {
        const casting::RefusalWarning warning = casting::refusalWarning(c.refusal);
        QMessageBox::warning(this, warning.title, warning.text, QMessageBox::Ok);
        if (c.refusal == casting::Refusal::NoCharacters)
            ui->lineEdit_chiness->setFocus();
        else if (c.refusal == casting::Refusal::NoNumbers)
            ui->lineEdit_num->setFocus();
        else if (c.refusal == casting::Refusal::BadDate)
            ui->lineEdit_dy->setFocus();
        return;
    }
    display(c, ui->lineEdit_what->text());
}

void Widget::on_pushButton_save_clicked()
{
    if (!hexagram::isTrigramNumber(shang))
        return; // nothing cast yet
    // Top-level, application-modal and self-deleting: the main window hears nothing back.
    auto *dialog = new Save(shang, xia, dong, guaName(ui->label_ben), ui->lineEdit_what->text());
    // The casting on display is what is saved; its facts go with the row for the case book.
    if (hasShown && shown.isCast() && shown.upper == shang && shown.lower == xia && shown.moving == dong) {
        reading::Options options;
        if (readingWindow())
            options = readingWindow()->options();
        else
            options.qianKunNuclearFromChanged =
                QSettings(QStringLiteral("Zorvin"), QStringLiteral("Zorvin"))
                    .value(QStringLiteral("reading/qianKunNuclearFromChanged"), false)
                    .toBool();
        dialog->setCasting(casebook::factsOf(shown, options));
    }
    dialog->show();
}

void Widget::on_pushButton_view_clicked()
{
    auto *view = new View;
    view->show();
    // Direct, and gone with the viewer: a picked record is on screen before the click returns.
    connect(view, &View::selectRow, this, &Widget::showRecord, Qt::DirectConnection);
}
