// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up window: a turning taiji inside a counter-turning ring of the eight trigrams.
#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QPixmap;
class QTimer;
class Widget;
QT_BEGIN_NAMESPACE
namespace Ui { class Login; }
QT_END_NAMESPACE

class Login : public QWidget
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

    static constexpr int tickInterval = 150; // milliseconds
    static constexpr int handOverTick = 36;  // the tick that shows the main window

    // What the timer does every tickInterval: schedules a repaint, counts, and on the handOverTick-th
    // tick stops the timer, shows the main window and closes this one. Public so that the hand-over
    // can be driven tick by tick instead of waited for.
    void tick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawTaiji(QPainter &painter);
    void drawTrigramRing(QPainter &painter);

    Ui::Login *ui;
    QTimer *timer;
    int angle;  // degrees; every paint subtracts 2 first
    int radius; // pixels; every measure of the ring derives from it
    QColor lightColor;
    QColor darkColor;
    int ticks;
    QPixmap *background;      // the picture as stored
    QPixmap scaledBackground; // the picture at the window's size in device pixels
    Widget *mainWindow = nullptr; // created at the hand-over, lives until the process ends
};
