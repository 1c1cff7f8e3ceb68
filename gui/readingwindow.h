// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window: the reading of the casting on display, following each new casting or picked record,
// read for the topic chosen in it and opening the 类象 reference window.
#pragma once

#include "language/language.h"
#include "reading/reading.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class ImagesWindow;

QT_BEGIN_NAMESPACE
namespace Ui { class Reading; }
QT_END_NAMESPACE

class ReadingWindow : public QWidget
{
    Q_OBJECT

public:
    // A top-level window even with a parent (the main window that owns it); never modal.
    explicit ReadingWindow(QWidget *parent = nullptr);
    ~ReadingWindow() override;

    // Reads and shows a casting that was cast; the window keeps it until the next one. `question` is
    // what the main window's 占测缘由 held when the casting was made (empty for a record picked in the
    // viewer). The window remembers the topic chosen in "所占之事" (QSettings: organisation and
    // application "Zorvin", group "reading") for the question as typed, without white space at its
    // ends, and as the last choice: a casting is read for the topic last chosen for its question, or,
    // for a new or empty question, for the topic last chosen at all.
    void showCasting(const casting::Casting &casting, const QString &question = QString());
    // How the window reads: the topic chosen and the 乾坤无互 rule (also remembered, as the last choice).
    reading::Options options() const;
    // The plain text of the reading on display (what "复制" copies); empty before the first casting.
    QString text() const;
    // The reading as a picture at `scale` times its size on screen, on a white ground.
    QImage image(qreal scale) const;

protected:
    // On a change of language: the form's texts, the topics' names in the language's script, and the
    // reading read again, its classical texts from the language's master.
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_copy_clicked();
    void on_pushButton_saveImage_clicked();
    void on_comboBox_topic_currentIndexChanged(int index);
    void on_comboBox_posture_currentIndexChanged(int index);
    void on_checkBox_qianKunNuclear_toggled(bool checked);
    // Opens the 类象 reference window (one per reading window) or brings it to the front.
    void on_pushButton_images_clicked();

private:
    // The texts of the combo boxes' items and of the empty page, in the language in force.
    void retranslate();
    // Reads the casting on display again with the options as they now are.
    void reread();
    void render();

    Ui::Reading *ui;
    reading::Reading current;
    bool hasReading = false;
    QString question; // the question of the casting on display, trimmed
    QPointer<ImagesWindow> images;
    // The language the window's texts are in. A change reaches a window more than once (from the
    // application and through its owner); only the first finds it out of date.
    language::Language shownIn = language::current();
};
