// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window: rich text with the five figures, copy as plain text, save as a picture; the topic
// and the 乾坤无互 rule it reads by, remembered in the settings.
#include "gui/readingwindow.h"
#include "ui_readingwindow.h"

#include "gui/gua.h"
#include "gui/imageswindow.h"
#include "casting/methods.h"
#include "reading/render.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QSignalBlocker>
#include <QTextDocument>

#include <cmath>

namespace {

// Where the window keeps its choices: ~/.config/Zorvin/Zorvin.conf on Linux, group "reading".
// topic: the topic last chosen (its simplified name; empty for none). questionTopics: one entry per
// question, "TOPIC<tab>QUESTION" (a topic's name holds no tab), the most recent first, at most
// kRememberedQuestions. qianKunNuclearFromChanged: the rule's box as last left.
const QLatin1String kOrganisation(language::kSettingsOrganisation);
const QLatin1String kApplication(language::kSettingsApplication);
const QString kLastTopic = QStringLiteral("reading/topic");
const QString kQuestionTopics = QStringLiteral("reading/questionTopics");
const QString kQianKun = QStringLiteral("reading/qianKunNuclearFromChanged");
constexpr int kRememberedQuestions = 200;

// The topic last chosen for this question, or the one last chosen at all.
QString rememberedTopic(const QString &question)
{
    const QSettings settings(kOrganisation, kApplication);
    if (!question.isEmpty()) {
        for (const QString &entry : settings.value(kQuestionTopics).toStringList()) {
            const int tab = entry.indexOf(QLatin1Char('\t'));
            if (tab >= 0 && entry.mid(tab + 1) == question)
                return entry.left(tab);
        }
    }
    return settings.value(kLastTopic).toString();
}

void rememberTopic(const QString &question, const QString &topic)
{
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(kLastTopic, topic);
    if (question.isEmpty())
        return;
    QStringList entries{topic + QLatin1Char('\t') + question};
    for (const QString &entry : settings.value(kQuestionTopics).toStringList()) {
        const int tab = entry.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && entry.mid(tab + 1) != question && entries.size() < kRememberedQuestions)
            entries << entry;
    }
    settings.setValue(kQuestionTopics, entries);
}

// One figure as the main window draws it, `scale` device pixels per pixel of the page.
QImage figureImage(const hexagram::Lines &lines, int moving, qreal scale)
{
    const int w = int(std::ceil(reading::figureWidth * scale));
    const int h = int(std::ceil(reading::figureHeight * scale));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Gua::paint(painter, w, h, {lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]}, moving);
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

ReadingWindow::ReadingWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Reading)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Window); // its own window, also when the main window owns it
    ui->pushButton_copy->setEnabled(false);
    ui->pushButton_saveImage->setEnabled(false);

    // Each item's data is what the window keeps: the topic's simplified name, whatever the language.
    const QSignalBlocker blockTopics(ui->comboBox_topic);
    const QSignalBlocker blockRule(ui->checkBox_qianKunNuclear);
    ui->comboBox_topic->addItem(QString(), QString());
    for (const reading::Topic topic : reading::allTopics())
        ui->comboBox_topic->addItem(QString(), reading::topicName(topic, reading::Script::Simplified));
    ui->comboBox_topic->setCurrentIndex(std::max(0, ui->comboBox_topic->findData(rememberedTopic(QString()))));
    ui->checkBox_qianKunNuclear->setChecked(QSettings(kOrganisation, kApplication).value(kQianKun, false).toBool());
    const QSignalBlocker blockPosture(ui->comboBox_posture);
    for (const reading::Posture posture :
         {reading::Posture::Unknown, reading::Posture::Walking, reading::Posture::Standing, reading::Posture::Sitting,
          reading::Posture::Running, reading::Posture::Lying})
        ui->comboBox_posture->addItem(QString(), int(posture));
    ui->comboBox_posture->setEnabled(false); // until a 后天 casting is shown
    retranslate();
}

void ReadingWindow::retranslate()
{
    ui->comboBox_topic->setItemText(0, tr("（不选）"));
    const auto topics = reading::allTopics();
    for (int i = 0; i < int(topics.size()); ++i)
        ui->comboBox_topic->setItemText(i + 1, reading::topicName(topics[i]));
    const QString postures[] = {tr("（不选）"), tr("行"), tr("立"), tr("坐"), tr("走"), tr("卧")};
    for (int i = 0; i < 6; ++i)
        ui->comboBox_posture->setItemText(i, postures[i]);
    if (!hasReading)
        ui->textBrowser_reading->setPlainText(tr("尚未起卦。按 F8 占测，或在查看记录中点选一卦。"));
}

void ReadingWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && shownIn != language::current()) {
        shownIn = language::current();
        ui->retranslateUi(this);
        retranslate();
        reread();
    }
    QWidget::changeEvent(event);
}

ReadingWindow::~ReadingWindow()
{
    delete ui;
}

reading::Options ReadingWindow::options() const
{
    reading::Options o;
    o.topic = reading::topicNamed(ui->comboBox_topic->currentData().toString());
    o.qianKunNuclearFromChanged = ui->checkBox_qianKunNuclear->isChecked();
    o.posture = reading::Posture(ui->comboBox_posture->currentData().toInt());
    return o;
}

void ReadingWindow::showCasting(const casting::Casting &casting, const QString &questionText)
{
    question = questionText.trimmed();
    {
        const QSignalBlocker block(ui->comboBox_topic);
        ui->comboBox_topic->setCurrentIndex(std::max(0, ui->comboBox_topic->findData(rememberedTopic(question))));
        // The posture belongs to one casting: each new one starts without it.
        const QSignalBlocker blockPosture(ui->comboBox_posture);
        ui->comboBox_posture->setCurrentIndex(0);
        ui->comboBox_posture->setEnabled(reading::takesPosture(casting.input.method));
    }
    current = reading::read(casting, options());
    hasReading = true;
    ui->pushButton_copy->setEnabled(true);
    ui->pushButton_saveImage->setEnabled(true);
    render();
}

void ReadingWindow::reread()
{
    if (!hasReading)
        return;
    current = reading::read(current.casting, options());
    render();
}

void ReadingWindow::on_comboBox_topic_currentIndexChanged(int index)
{
    rememberTopic(question, ui->comboBox_topic->itemData(index).toString());
    reread();
}

void ReadingWindow::on_comboBox_posture_currentIndexChanged(int)
{
    reread();
}

void ReadingWindow::on_checkBox_qianKunNuclear_toggled(bool checked)
{
    QSettings(kOrganisation, kApplication).setValue(kQianKun, checked);
    reread();
}

void ReadingWindow::on_pushButton_images_clicked()
{
    if (!images)
        images = new ImagesWindow(this);
    images->show();
    images->raise();
    images->activateWindow();
}

void ReadingWindow::render()
{
    QTextDocument *document = ui->textBrowser_reading->document();
    ui->textBrowser_reading->setHtml(reading::toHtml(current));
    // Drawn at the screen's pixel density (at least twice the page size, so that a saved picture is
    // sharp too) and registered after setHtml, which forgets earlier resources.
    const qreal scale = std::max<qreal>(2.0, devicePixelRatioF());
    const casting::Casting &c = current.casting;
    for (const hexagram::Figure f : hexagram::figures)
        document->addResource(QTextDocument::ImageResource, QUrl(reading::figureImageName(int(f))),
                              figureImage(hexagram::linesOf(c.hexagrams, f), f == hexagram::Figure::Primary ? c.moving : 0,
                                          scale));
    document->markContentsDirty(0, document->characterCount());
}

QString ReadingWindow::text() const
{
    return hasReading ? reading::toText(current) : QString();
}

QImage ReadingWindow::image(qreal scale) const
{
    QTextDocument *document = ui->textBrowser_reading->document();
    const QSizeF size = document->size();
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(&painter, context);
    return image;
}

void ReadingWindow::on_pushButton_copy_clicked()
{
    QGuiApplication::clipboard()->setText(text());
}

void ReadingWindow::on_pushButton_saveImage_clicked()
{
    const QString suggested = tr("解卦-%1.png").arg(hexagram::name(current.casting.hexagrams.primary));
    const QString path = QFileDialog::getSaveFileName(this, tr("保存图片"), suggested, tr("PNG 图片 (*.png)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    QImageWriter writer(path, "png");
    if (!writer.write(image(2.0)))
        QMessageBox::warning(this, tr("错误!"), tr("图片未能保存到 %1：%2").arg(path, writer.errorString()),
                             QMessageBox::Ok);
}
