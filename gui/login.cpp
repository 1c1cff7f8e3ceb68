// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up window: background, turning taiji, trigram ring and the hand-over to the main window.
#include "gui/login.h"
#include "ui_login.h"

#include "casting/hexagram.h"
#include "gui/background.h"
#include "gui/widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

namespace {

// r × hundredths / 100, truncated toward zero like the product with a decimal factor.
int scaled(int r, int hundredths)
{
    return r * hundredths / 100;
}

enum class Side { Below, Above, Left, Right };

// Trigram n (1–8) of the ring, its bottom line outermost.
void drawTrigram(QPainter &painter, int r, Side side, int n)
{
    bool solid[3]; // lines 1 (outermost), 2 and 3 (innermost)
    hexagram::trigramLines(n, solid[2], solid[1], solid[0]);
    const int t = scaled(r, 20);         // bar thickness
    const int fullFrom = -scaled(r, 40); // along the bar
    const int fullLength = scaled(r, 80);
    const int halfLength = scaled(r, 38);
    const int secondHalfFrom = scaled(r, 2);
    // Where each bar's rectangle starts across the ring, lines 1, 2, 3.
    const int positive[3] = {scaled(r, 160), scaled(r, 135), scaled(r, 110)};
    const int negative[3] = {-scaled(r, 180), -scaled(r, 155), -scaled(r, 130)};

    const bool positiveSide = side == Side::Below || side == Side::Right;
    const bool horizontal = side == Side::Below || side == Side::Above;
    for (int line = 0; line < 3; ++line) {
        const int across = positiveSide ? positive[line] : negative[line];
        auto bar = [&](int from, int length) {
            if (horizontal)
                painter.drawRect(from, across, length, t);
            else
                painter.drawRect(across, from, t, length);
        };
        if (solid[line]) {
            bar(fullFrom, fullLength);
        } else {
            bar(fullFrom, halfLength);
            bar(secondHalfFrom, halfLength);
        }
    }
}

} // namespace

Login::Login(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Login)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    background = new QPixmap(QString::fromLatin1(kBackgroundPicture));

    radius = 60;
    angle = 0;
    lightColor = QColor(255, 255, 255, 255);
    darkColor = QColor(0, 0, 0, 255);

    timer = new QTimer(this);
    timer->setInterval(tickInterval);
    ticks = 0;
    connect(timer, &QTimer::timeout, timer, [this] { tick(); }, Qt::DirectConnection);
    timer->start();
}

Login::~Login()
{
    delete background;
    delete ui;
}

void Login::tick()
{
    update();
    ++ticks;
    if (ticks >= handOverTick) {
        timer->stop();
        mainWindow = new Widget;
        mainWindow->show();
        close();
    }
}

void Login::paintEvent(QPaintEvent *)
{
    // The picture is scaled once to the window's size in device pixels: at 1× exactly the pixmap
    // drawn one to one as always, on a 2× screen from the stored picture at twice that size rather
    // than a 1× pixmap enlarged by the painter.
    const qreal ratio = devicePixelRatioF();
    if (scaledBackground.isNull() || scaledBackground.devicePixelRatio() != ratio) {
        scaledBackground = background->scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaledBackground.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), scaledBackground);
    painter.translate(width() / 2, height() / 2);
    painter.setPen(QPen(darkColor, 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawTaiji(painter);
    drawTrigramRing(painter);
}

void Login::drawTaiji(QPainter &painter)
{
    const int r = radius;
    angle -= 2;
    painter.rotate(angle);

    const QRectF disc(-r, -r, 2 * r, 2 * r);
    const QRectF leftCircle(-r, -r / 2, r, r);
    const QRectF rightCircle(0, -r / 2, r, r);

    // Dark half: upper half of the disc, plus the lower half of the left small circle,
    // less the upper half of the right small circle.
    painter.setBrush(QBrush(darkColor));
    QPainterPath dark;
    dark.moveTo(r, 0);
    dark.arcTo(disc, 0, 180);
    dark.arcTo(leftCircle, 180, 180);
    dark.arcTo(rightCircle, 180, -180);
    painter.drawPath(dark);

    painter.setBrush(QBrush(lightColor));
    QPainterPath light;
    light.moveTo(r, 0);
    light.arcTo(disc, 0, -180);
    light.arcTo(leftCircle, 180, 180);
    light.arcTo(rightCircle, 180, -180);
    painter.drawPath(light);

    const int dot = r / 6; // radius of the two dots
    painter.drawEllipse(QRect(-r / 2 - dot, -dot, 2 * dot, 2 * dot));
    painter.setBrush(QBrush(darkColor));
    painter.drawEllipse(QRect(r / 2 - dot, -dot, 2 * dot, 2 * dot));
}

void Login::drawTrigramRing(QPainter &painter)
{
    const int r = radius;
    painter.rotate(-2 * angle); // the taiji's rotation is still applied
    painter.setBrush(QBrush(darkColor));
    painter.setFont(QFont(QStringLiteral("微软雅黑"), 12));

    // 乾 坤 离 坎 on the axes, 兑 艮 震 巽 on the diagonals (trigram numbers 1–8, 乾 1 … 坤 8).
    drawTrigram(painter, r, Side::Below, 1);
    drawTrigram(painter, r, Side::Above, 8);
    drawTrigram(painter, r, Side::Left, 3);
    drawTrigram(painter, r, Side::Right, 6);

    painter.rotate(45);
    drawTrigram(painter, r, Side::Below, 2);
    drawTrigram(painter, r, Side::Above, 7);
    drawTrigram(painter, r, Side::Left, 4);
    drawTrigram(painter, r, Side::Right, 5);

    const QStringList names = {tr("乾三连"), tr("兑上缺"), tr("离中虚"), tr("震仰盂"),
                               tr("坤六断"), tr("艮覆碗"), tr("坎中满"), tr("巽下断")};
    const int t = scaled(r, 20);
    const QPoint baseline(-scaled(r, 40), t * 21 / 2); // (−0.4R, 10.5t)
    painter.rotate(-90);
    for (const QString &name : names) {
        painter.rotate(45);
        painter.drawText(baseline, name);
    }
}
