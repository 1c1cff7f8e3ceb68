// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 类象 reference window: a tree of trigrams and their categories, filtered by reading::findImages.
#include "gui/imageswindow.h"
#include "ui_imageswindow.h"

#include "casting/hexagram.h"
#include "reading/images.h"
#include "reading/reading.h"

#include <QHeaderView>
#include <QSet>
#include <QTreeWidgetItem>

#include <utility>

ImagesWindow::ImagesWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Images)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Window); // its own window, also when the reading window owns it
    ui->treeWidget_images->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fillTree();
}

ImagesWindow::~ImagesWindow()
{
    delete ui;
}

void ImagesWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && shownIn != language::current()) {
        shownIn = language::current();
        ui->retranslateUi(this);
        fillTree();
    }
    QWidget::changeEvent(event);
}

void ImagesWindow::fillTree()
{
    ui->treeWidget_images->clear();
    for (const int trigram : reading::bookOrder()) {
        auto *top = new QTreeWidgetItem(ui->treeWidget_images);
        top->setText(0, hexagram::trigramWithSymbol(trigram));
        top->setText(1, tr("%1 · %2").arg(trigram).arg(reading::elementName(reading::trigramElement(trigram))));
        top->setData(0, Qt::UserRole, trigram);
        for (const reading::ImageLine &line : reading::trigramImages(trigram).lines) {
            auto *child = new QTreeWidgetItem(top);
            const QString items = line.items.join(QStringLiteral("、"));
            child->setText(0, reading::imageCategoryLabel(line.category));
            child->setText(1, items);
            child->setToolTip(1, items);
            child->setData(0, Qt::UserRole, int(line.category));
        }
    }
    on_lineEdit_search_textChanged(ui->lineEdit_search->text());
}

void ImagesWindow::on_lineEdit_search_textChanged(const QString &text)
{
    const QString wanted = text.trimmed();
    const QVector<reading::ImageHit> hits = reading::findImages(wanted);
    QSet<std::pair<int, int>> found; // (trigram, category) of every hit
    QVector<int> perTrigram(9, 0);   // hits per trigram 1–8
    for (const reading::ImageHit &hit : hits) {
        found.insert({hit.trigram, int(hit.category)});
        ++perTrigram[hit.trigram];
    }

    QTreeWidget *tree = ui->treeWidget_images;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        const int trigram = top->data(0, Qt::UserRole).toInt();
        top->setHidden(!wanted.isEmpty() && perTrigram[trigram] == 0);
        for (int c = 0; c < top->childCount(); ++c) {
            QTreeWidgetItem *child = top->child(c);
            child->setHidden(!wanted.isEmpty() && !found.contains({trigram, child->data(0, Qt::UserRole).toInt()}));
        }
        top->setExpanded(!wanted.isEmpty() && perTrigram[trigram] > 0);
    }

    if (wanted.isEmpty()) {
        ui->label_found->setText(tr("八卦万物属类：输入一物，看它属哪一卦、哪一类。"));
    } else if (hits.isEmpty()) {
        ui->label_found->setText(tr("“%1”不在八卦万物属类之中。").arg(wanted));
    } else {
        QStringList where;
        for (const int trigram : reading::bookOrder()) {
            if (perTrigram[trigram] > 0)
                where << tr("%1（%2 处）").arg(hexagram::trigramName(trigram)).arg(perTrigram[trigram]);
        }
        ui->label_found->setText(tr("“%1”见于 %2。").arg(wanted, where.join(QStringLiteral("、"))));
    }
}
