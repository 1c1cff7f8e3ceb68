// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 统计 window: Qt Charts bars of the shares of 吉, 平 and 凶 by row, each with its Wilson interval drawn
// over it, the table of counts, the test in plain words and the 应期 checks.
#include "gui/statswindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QDir>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace QtCharts;

namespace {

constexpr double kBarWidth = 0.8; // of a category's width, shared by its three bars

QString resultName(int column)
{
    return QCoreApplication::translate("StatsWindow", column == 0 ? "吉" : column == 1 ? "平" : "凶");
}

} // namespace

StatsWindow::StatsWindow(const casebook::Statistics &statistics, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , stats(statistics)
{
    setObjectName(QStringLiteral("StatsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("Korvale梅花-统计"));
    resize(720, 640);

    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("label_summary"));
    summary->setWordWrap(true);
    int counts[casebook::resultCount] = {0, 0, 0};
    if (!stats.tables.isEmpty())
        for (const casebook::Row &row : stats.tables.first().rows)
            for (int j = 0; j < casebook::resultCount; ++j)
                counts[j] += row.counts[j];
    QString text = tr("共 %1 个结果：吉 %2，平 %3，凶 %4。").arg(stats.outcomes).arg(counts[0]).arg(counts[1]).arg(counts[2])
        + QLatin1Char(' ') + casebook::methodNote();
    if (stats.links.lost + stats.links.ambiguous > 0)
        text += QLatin1Char(' ')
            + tr("另有 %1 个结果找不到原记录（已被别的程序删改），%2 个无法分辨属于哪条记录，均未计入。")
                  .arg(stats.links.lost)
                  .arg(stats.links.ambiguous);
    summary->setText(text);
    layout->addWidget(summary);

    auto *choose = new QHBoxLayout;
    auto *byLabel = new QLabel(tr("按:"), this);
    by = new QComboBox(this);
    by->setObjectName(QStringLiteral("comboBox_by"));
    for (const casebook::Table &t : stats.tables)
        by->addItem(casebook::byTitle(t.by));
    byLabel->setBuddy(by);
    choose->addWidget(byLabel);
    choose->addWidget(by);
    choose->addStretch();
    auto *png = new QPushButton(tr("保存图片…"), this);
    png->setObjectName(QStringLiteral("pushButton_savePng"));
    auto *csv = new QPushButton(tr("导出 CSV…"), this);
    csv->setObjectName(QStringLiteral("pushButton_saveCsv"));
    choose->addWidget(png);
    choose->addWidget(csv);
    layout->addLayout(choose);

    chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("chartView"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(260);
    layout->addWidget(view, 3);

    test = new QLabel(this);
    test->setObjectName(QStringLiteral("label_test"));
    test->setWordWrap(true);
    layout->addWidget(test);

    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("tableWidget_stats"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnCount(2 + casebook::resultCount);
    table->setHorizontalHeaderLabels({tr("类别"), tr("数"), resultName(0), resultName(1), resultName(2)});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->hide();
    layout->addWidget(table, 2);

    auto *timing = new QLabel(this);
    timing->setObjectName(QStringLiteral("label_timing"));
    timing->setWordWrap(true);
    timing->setText(
        tr("应期：%1 个有日期的吉，%2 个在生体之卦的卦气日（%3，偶然约 %4%）；%5 个有日期的凶，%6 个在克体之卦的卦气日"
           "（%7，偶然约 %8%）；%9 个有成卦之数者，%10 个在其日数前后一日内。")
            .arg(stats.favourable.dated)
            .arg(stats.favourable.onNamedDay)
            .arg(casebook::shareText(stats.favourable.share))
            .arg(qRound(stats.favourable.chance * 100))
            .arg(stats.adverse.dated)
            .arg(stats.adverse.onNamedDay)
            .arg(casebook::shareText(stats.adverse.share))
            .arg(qRound(stats.adverse.chance * 100))
            .arg(stats.total.cases.size())
            .arg(stats.total.withinOneDay));
    layout->addWidget(timing);

    connect(by, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &StatsWindow::showTable);
    connect(chart, &QChart::plotAreaChanged, this, &StatsWindow::placeIntervals);
    connect(png, &QPushButton::clicked, this, &StatsWindow::askPng);
    connect(csv, &QPushButton::clicked, this, &StatsWindow::askCsv);
    showTable(0);
}

void StatsWindow::showTable(int index)
{
    if (index < 0 || index >= stats.tables.size())
        return;
    if (by->currentIndex() != index)
        by->setCurrentIndex(index); // comes back here through the signal
    const casebook::Table &t = stats.tables.at(index);
    for (const Whisker &w : whiskers)
        delete w.line;
    whiskers.clear();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(tr("%1：各类中吉、平、凶所占之比（竖线为 95% 区间）").arg(casebook::byTitle(t.by)));

    bars = new QBarSeries;
    bars->setBarWidth(kBarWidth);
    QStringList categories;
    QBarSet *sets[casebook::resultCount];
    const QColor colours[casebook::resultCount] = {QColor(0xc0, 0x39, 0x2b), QColor(0x7f, 0x8c, 0x8d),
                                                   QColor(0x2c, 0x3e, 0x50)};
    for (int j = 0; j < casebook::resultCount; ++j) {
        sets[j] = new QBarSet(resultName(j));
        sets[j]->setColor(colours[j]);
        bars->append(sets[j]);
    }
    table->setRowCount(0);
    for (const casebook::Row &row : t.rows) {
        if (row.total == 0)
            continue;
        const int at = categories.size();
        categories << QStringLiteral("%1（%2）").arg(row.name).arg(row.total);
        table->insertRow(at);
        table->setItem(at, 0, new QTableWidgetItem(row.name));
        table->setItem(at, 1, new QTableWidgetItem(QString::number(row.total)));
        for (int j = 0; j < casebook::resultCount; ++j) {
            sets[j]->append(row.shares[j].share * 100);
            table->setItem(at, 2 + j,
                           new QTableWidgetItem(QStringLiteral("%1 · %2").arg(row.counts[j]).arg(
                               casebook::shareText(row.shares[j]))));
            // Bars of a category share kBarWidth; bar j sits in its third.
            const double x = at - kBarWidth / 2 + (j + 0.5) * kBarWidth / casebook::resultCount;
            auto *line = new QGraphicsLineItem(chart);
            line->setPen(QPen(Qt::black, 1.5));
            line->setZValue(10);
            whiskers.append({line, x, row.shares[j].low * 100, row.shares[j].high * 100});
        }
    }
    chart->addSeries(bars);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%d%"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    test->setText(t.notCounted > 0 ? t.words + QLatin1Char(' ') + tr("另有 %1 个结果没有记下此项，未计入。").arg(t.notCounted)
                                   : t.words);
    placeIntervals();
}

void StatsWindow::placeIntervals()
{
    if (!bars)
        return;
    for (const Whisker &w : whiskers) {
        const QPointF low = chart->mapToPosition(QPointF(w.x, w.low), bars);
        const QPointF high = chart->mapToPosition(QPointF(w.x, w.high), bars);
        w.line->setLine(QLineF(low, high));
    }
}

bool StatsWindow::savePng(const QString &path, QString *error) const
{
    const qreal scale = 2;
    QPixmap picture(view->size() * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    view->render(&painter);
    painter.end();
    if (!picture.save(path, "PNG")) {
        *error = tr("无法写入 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool StatsWindow::saveCsv(const QString &path, QString *error) const
{
    QSaveFile file(path);
    const QByteArray bytes = casebook::toCsv(stats);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void StatsWindow::askPng()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("保存图片"), QDir::current().filePath(QStringLiteral("统计.png")),
                                                      tr("PNG 图片 (*.png)"));
    QString error;
    if (!path.isEmpty() && !savePng(path, &error))
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
}

void StatsWindow::askCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("导出 CSV"), QDir::current().filePath(QStringLiteral("统计.csv")),
                                                      tr("CSV 文件 (*.csv)"));
    QString error;
    if (!path.isEmpty() && !saveCsv(path, &error))
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
}
