// Benchmark: one casting per method, from the click to the labels, with the real calendar
// library; and the resident memory of the program once the main window is up. Prints figures.
#include "widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Resident set size of this process in kB, from /proc.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QFile::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Method
{
    const char *name;
    const char *radio;
    int subMethod;
    const char *field;
    QString text;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}); // no trace

    Widget w;
    w.show();
    app.processEvents();
    std::printf("resident memory with the main window up: %ld kB\n", residentKilobytes());

    const Method methods[] = {
        {"date, four pillars", "radioButton_Date", 0, nullptr, {}},
        {"date, hour+minute", "radioButton_Date", 1, nullptr, {}},
        {"date, digit sums", "radioButton_Date", 2, nullptr, {}},
        {"random", "radioButton_srand", 0, nullptr, {}},
        {"numbers 12.345.6789", "radioButton_Nums", 0, "lineEdit_num", QStringLiteral("12.345.6789")},
        {"characters, 8 of them", "radioButton_chiness", 0, "lineEdit_chiness", QStringLiteral("梅花易数起卦之法")},
    };
    auto *cast = w.findChild<QAbstractButton *>(QStringLiteral("pushButton_star"));
    const int rounds = 2000;
    std::printf("%-22s %12s %12s\n", "method", "median µs", "p95 µs");
    for (const Method &m : methods) {
        w.findChild<QRadioButton *>(QString::fromLatin1(m.radio))->click();
        w.findChild<QComboBox *>(QStringLiteral("comboBox_timeCurr"))->setCurrentIndex(m.subMethod);
        if (m.field)
            w.findChild<QLineEdit *>(QString::fromLatin1(m.field))->setText(m.text);
        std::vector<double> micros;
        micros.reserve(rounds);
        QElapsedTimer clock;
        for (int i = 0; i < rounds; ++i) {
            clock.start();
            cast->click(); // runs the whole casting and sets the labels before it returns
            micros.push_back(clock.nsecsElapsed() / 1000.0);
        }
        std::sort(micros.begin(), micros.end());
        std::printf("%-22s %12.1f %12.1f\n", m.name, micros[rounds / 2], micros[rounds * 95 / 100]);
    }
    app.processEvents();
    std::printf("resident memory after %d castings: %ld kB\n", rounds * 6, residentKilobytes());
    return 0;
}
