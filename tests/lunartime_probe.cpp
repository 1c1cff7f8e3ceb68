// A small program that the lunar-time test copies into a folder of its choice and runs there,
// so that the calendar library beside it is missing or replaced.
#include "widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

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
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { print(m); });
    Widget w;
    w.findChild<QLineEdit *>("lineEdit_dy")->setText("2018");
    w.findChild<QLineEdit *>("lineEdit_dm")->setText("4");
    w.findChild<QLineEdit *>("lineEdit_dd")->setText("16");
    w.findChild<QComboBox *>("comboBox_dh")->setCurrentIndex(12);
    w.getLunarTime();
    print(QString("members: %1 %2 %3 %4 | %5 %6 %7 %8")
              .arg(w.lunarYear).arg(w.lunarMonth).arg(w.lunarDay).arg(w.leapMonth ? "true" : "false")
              .arg(w.yearNum).arg(w.monthNum).arg(w.dayNum).arg(w.hourNum));

    // Casting from numbers needs the calendar: it warns and leaves the record empty.
    w.findChild<QRadioButton *>("radioButton_Nums")->click();
    w.findChild<QLineEdit *>("lineEdit_num")->setText("3.5");
    static QString seen;
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    w.findChild<QAbstractButton *>("pushButton_star")->click();
    print(QString("numbers: %1 %2 %3 %4").arg(seen).arg(w.shang).arg(w.xia).arg(w.dong));

    // Casting from characters needs no calendar data: 马 (3 strokes) and hour number 12.
    w.findChild<QRadioButton *>("radioButton_chiness")->click();
    w.findChild<QLineEdit *>("lineEdit_chiness")->setText(QString::fromUtf8("马"));
    w.findChild<QAbstractButton *>("pushButton_star")->click();
    print(QString("characters: %1 %2 %3").arg(w.shang).arg(w.xia).arg(w.dong));
    print("probe done");
    return 0;
}
