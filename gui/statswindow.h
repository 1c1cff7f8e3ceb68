// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 统计 window: the case book's outcomes counted by relation, topic and method, as bars with their
// intervals and as a table, with the test in plain words and the 应期 checks; PNG and CSV export.
#pragma once

#include "casebook/casebook.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QGraphicsLineItem;
class QLabel;
class QTableWidget;
namespace QtCharts {
class QBarSeries;
class QChart;
class QChartView;
}

class StatsWindow : public QWidget
{
    Q_OBJECT

public:
    // Shows these statistics (computed by the caller from the book); a window of its own even with a
    // parent, application-modal like the viewer it comes from, deleted when closed.
    explicit StatsWindow(const casebook::Statistics &statistics, QWidget *parent = nullptr);

    // Shows table `index` (0–5: 用, 上互, 下互, 变, 所占, 起卦法).
    void showTable(int index);
    // The chart as a PNG at twice its size on screen; false with a reason.
    bool savePng(const QString &path, QString *error) const;
    // Every table as CSV (casebook::toCsv); false with a reason.
    bool saveCsv(const QString &path, QString *error) const;

private:
    void placeIntervals();
    void askPng();
    void askCsv();

    const casebook::Statistics stats;
    QComboBox *by;
    QtCharts::QChart *chart;
    QtCharts::QChartView *view;
    QtCharts::QBarSeries *bars = nullptr;
    QTableWidget *table;
    QLabel *test;
    // The interval of each bar drawn: its line, and the share's low and high in percent at its place.
    struct Whisker
    {
        QGraphicsLineItem *line;
        double x, low, high;
    };
    QVector<Whisker> whiskers;
};
