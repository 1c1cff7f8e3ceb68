// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the casting form, the casting record and the five result figures.
#pragma once

#include "casting/casting.h"
#include "casting/hexagram.h"
#include "calendar/lunartime.h"
#include "language/language.h"

#include <QPointer>
#include <QWidget>

#include <array>

class CastingWindow;
class Gua;
class ReadingWindow;
QT_BEGIN_NAMESPACE
namespace Ui { class Widget; }
QT_END_NAMESPACE

class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Method codes: 0 random, 1 date and time, 2 numbers, 4 Chinese characters.
    void enableMethodInputs(int method);

    // Derives the five hexagrams from the casting record and shows them.
    void showGua();
    // Takes a stored casting as the current one and shows it; a damaged record is refused with a warning.
    void showRecord(int shang, int xia, int dong);

    // Opens the reading window (one per main window) or brings it to the front.
    void openReading();
    // The reading window, once opened; null before.
    ReadingWindow *readingWindow() const;

    // Opens the casting window of the book's methods (one per main window) or brings it to the front.
    void openCasting();
    // The casting window, once opened; null before.
    CastingWindow *castingWindow() const;
    // Takes a casting made elsewhere (the casting window) as the current one: shows its five figures as a
    // picked record is shown, so that Ctrl+S saves it, and opens the reading window on it. A refused
    // casting changes nothing.
    void showCasting(const casting::Casting &casting);

    // The hexagram name of the lines a figure currently holds.
    QString guaName(const Gua *figure) const;

    // The user's choice of language in the context menu (语言): remembered for the following runs and in
    // force at once, in every open window.
    void chooseLanguage(language::Language language);

    // The lunar-time step: converts the date inputs into the lunar date and the four pillars.
    void getLunarTime();
    // True when the date inputs form a Gregorian date in 1902–2047 that the 四柱起卦 casting accepts.
    bool checkSolarDate() const;

    // Casting record: upper trigram, lower trigram, moving line; 0/0/0 when nothing is cast.
    int shang = 0;
    int xia = 0;
    int dong = 0;

    // Line sets of the last display: 本, 互, 变, 错, 综.
    hexagram::Lines benYao{}, huYao{}, bianYao{}, cuoYao{}, zongYao{};

    // Filled by the lunar-time step; only library outputs ever change it, and each casting starts from
    // what the last one left. The members below are its fields under the names the window has always
    // used for them.
    LunarTime lunarTime;
    int &lunarYear = lunarTime.lunarYear;
    int &lunarMonth = lunarTime.lunarMonth;
    int &lunarDay = lunarTime.lunarDay;
    bool &leapMonth = lunarTime.leapMonth;
    int &yearNum = lunarTime.yearNum; // sexagenary numbers 1–60 of the four pillars
    int &monthNum = lunarTime.monthNum;
    int &dayNum = lunarTime.dayNum;
    int &hourNum = lunarTime.hourNum;

protected:
    void paintEvent(QPaintEvent *event) override;
    // On a change of language: the form's texts again, then what the last casting put on screen (the
    // title with its pillars, the five names).
    void changeEvent(QEvent *event) override;
    // Makes the window's own shortcuts act from every field (see the constructor).
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_pushButton_now_clicked();
    void on_pushButton_star_clicked();
    void on_radioButton_Date_toggled(bool checked);
    void on_radioButton_srand_toggled(bool checked);
    void on_radioButton_Nums_toggled(bool checked);
    void on_radioButton_chiness_toggled(bool checked);
    void on_pushButton_about_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_view_clicked();

private:
    // The casting inputs as the form holds them.
    casting::Input formInput() const;
    // The last casting or picked record on display becomes what the reading window reads; `question` is
    // the 占测缘由 it was cast for (empty for a picked record).
    void setShown(const casting::Casting &casting, const QString &question = QString());
    // Shows a casting that was made (or a record taken): its numbers, the five figures and their names,
    // and it becomes the one on display.
    void display(const casting::Casting &casting, const QString &question = QString());
    // The five figures in the order of hexagram::figures: 本 互 变 错 综.
    std::array<Gua *, 5> figureWidgets() const;
    void showContextMenu(const QPoint &pos);
    // The title as the last casting left it, and the five names under the figures once cast.
    void showTitle();
    void showNames();

    Ui::Widget *ui;
    casting::Casting shown;  // what the figures show; meaningful once hasShown
    bool hasShown = false;
    QString shownQuestion;   // the 占测缘由 of the casting on display, for the reading window's topic
    // The title's pillars after the last casting ("戊戌-丙辰-戊寅-戊午"); null before the first one.
    // pillarsFailed: the calendar gave none, and the title says so.
    QString titlePillars;
    bool pillarsFailed = false;
    QPointer<ReadingWindow> reading;
    QPointer<CastingWindow> castingMethods;
};
