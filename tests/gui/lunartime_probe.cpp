// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small program that the lunar-time test copies into a folder of its choice and runs there,
// so that the calendar library beside it is missing or replaced. It never looks for the library on
// the system's library path, so an installed copy does not stand in for a missing one.
#include "calendar/calendarlibrary.h"
#include "gui/widget.h"

#include "formtest.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>

namespace {

void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CalendarLibrary::setSearchFolders({QCoreApplication::applicationDirPath()});
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { print(m); });
    Widget w;
    enterDate(w, "2018", "4", "16", 12, 0, 0);
    w.getLunarTime();
    print(QString("members: %1 %2 %3 %4 | %5 %6 %7 %8")
              .arg(w.lunarYear).arg(w.lunarMonth).arg(w.lunarDay).arg(w.leapMonth ? "true" : "false")
              .arg(w.yearNum).arg(w.monthNum).arg(w.dayNum).arg(w.hourNum));

    // Casting from numbers needs the calendar: it warns and leaves the record empty.
    child<QRadioButton>(w, "radioButton_Nums")->click();
    child<QLineEdit>(w, "lineEdit_num")->setText("3.5");
    BoxAnswer boxes;
    press(&w, "pushButton_star");
    print(QString("numbers: %1 %2 %3 %4").arg(boxes.titles.join(", ")).arg(w.shang).arg(w.xia).arg(w.dong));

    // Casting from characters needs no calendar data: 马 (3 strokes) and hour number 12.
    child<QRadioButton>(w, "radioButton_chiness")->click();
    child<QLineEdit>(w, "lineEdit_chiness")->setText(QString::fromUtf8("马"));
    press(&w, "pushButton_star");
    print(QString("characters: %1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong));
    print("probe done");
    return 0;
}
