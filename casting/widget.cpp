// The main window: form set-up, method switching, current time, result display and casting.
#include "widget.h"
#include "ui_widget.h"

#include "gua.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRegExp>
#include <QRegExpValidator>

namespace {

// Follows the product name in the window title.
const char kCreditLine[] = " · Zorvin 开发组 zorvin@example.org";

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget)
{
    ui->setupUi(this);
    setFixedSize(765, 350);
    setWindowTitle(tr("Korvale梅花易数排盘 V3.6") + QString::fromUtf8(kCreditLine));

    ui->lineEdit_dy->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]{3}$")), this));
    ui->lineEdit_dd->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]{1}$")), this));
    ui->lineEdit_num->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[1-9][0-9]*(\\.[1-9][0-9]*)+$")), this));
    ui->lineEdit_chiness->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^.*(\\..*)+$")), this));

    ui->radioButton_Date->setChecked(true); // enables the date inputs through its toggled slot
    on_pushButton_now_clicked();
}

Widget::~Widget()
{
    delete ui;
}

void Widget::paintEvent(QPaintEvent *)
{
    // The picture is read at every paint; the resource system keeps it in memory anyway.
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(QStringLiteral("://1.jpg")));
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
                             tr("Korvale梅花排盘 —— Zorvin 开发组制作，联系: zorvin@example.org"),
                             QMessageBox::Yes, QMessageBox::Yes);
}

void Widget::trigramLines(int n, bool &top, bool &middle, bool &bottom) const
{
    hexagram::trigramLines(n, top, middle, bottom);
}

QString Widget::guaName(const Gua *figure) const
{
    return hexagram::name(figure->lines);
}

void Widget::showGua()
{
    const hexagram::Derived d = hexagram::derive(shang, xia, dong);
    benYao = d.primary;
    huYao = d.nuclear;
    bianYao = d.changed;
    cuoYao = d.opposite;
    zongYao = d.reversed;

    struct Figure
    {
        Gua *figure;
        QLabel *name;
        const hexagram::Lines &lines;
        const char *prefix;
    };
    const Figure figures[] = {
        {ui->label_ben, ui->label_benName, benYao, "本:"},
        {ui->label_hu, ui->label_huName, huYao, "互:"},
        {ui->label_bian, ui->label_bianName, bianYao, "变:"},
        {ui->label_cuo, ui->label_cuoName, cuoYao, "错:"},
        {ui->label_zong, ui->label_zongName, zongYao, "综:"},
    };
    for (const Figure &s : figures) {
        const hexagram::Lines &l = s.lines;
        s.figure->setLines(l[5], l[4], l[3], l[2], l[1], l[0], s.figure == ui->label_ben ? dong : 0);
    }
    for (const Figure &s : figures)
        s.name->setText(QString::fromUtf8(s.prefix) + guaName(s.figure));
    for (const Figure &s : figures)
        s.figure->ready = true;
}

void Widget::showRecord(int upper, int lower, int moving)
{
    if (!hexagram::isValidRecord(upper, lower, moving)) {
        QMessageBox::warning(this, tr("记录有误!"),
                             tr("所选记录的卦数据无效(本卦上:%1 本卦下:%2 动爻:%3),无法显示!")
                                 .arg(upper).arg(lower).arg(moving),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    shang = upper;
    xia = lower;
    dong = moving;
    showGua();
}

void Widget::on_pushButton_star_clicked()
{
}

void Widget::on_pushButton_save_clicked()
{
}

void Widget::on_pushButton_view_clicked()
{
}
