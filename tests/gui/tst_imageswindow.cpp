// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 类象 reference window: all eight trigrams with every category, and a search that shows where an
// item stands (type 马 and see 乾, type 股 and see 巽), through object names.
#include "gui/imageswindow.h"

#include "formtest.h"

#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

namespace {

// "乾: 动物 饮食 说卦" for each trigram on show, with its categories on show, in the tree's order.
QStringList shown(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        if (top->isHidden())
            continue;
        QStringList categories;
        for (int c = 0; c < top->childCount(); ++c) {
            if (!top->child(c)->isHidden())
                categories << top->child(c)->text(0);
        }
        out << top->text(0).left(1) + ": " + (top->isExpanded() ? categories.join(' ') : QString("folded"));
    }
    return out;
}

} // namespace

class TestImagesWindow : public QObject
{
    Q_OBJECT

private slots:
    void everyTrigramAndCategory();
    void search_data();
    void search();
};

void TestImagesWindow::everyTrigramAndCategory()
{
    ImagesWindow w;
    QCOMPARE(w.objectName(), QString("Images"));
    auto *tree = child<QTreeWidget>(w, "treeWidget_images");
    QCOMPARE(shown(tree), (QStringList{"乾: folded", "坤: folded", "震: folded", "巽: folded", "坎: folded",
                                       "离: folded", "艮: folded", "兑: folded"}));
    // The book's 27 categories and 说卦 under each; 离 also has the short list's line, 坤 艮 兑 the 端法's
    // people.
    for (int i = 0; i < 8; ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        const QString name = top->text(0).left(1);
        QCOMPARE(top->childCount(), QStringLiteral("离坤艮兑").contains(name) ? 29 : 28);
        QCOMPARE(top->child(0)->text(0), QString("天时"));
        QCOMPARE(top->child(26)->text(0), QString("五味"));
    }
    const QTreeWidgetItem *qian = tree->topLevelItem(0);
    QCOMPARE(qian->text(1), QString("1 · 金"));
    QCOMPARE(qian->child(2)->text(0) + ' ' + qian->child(2)->text(1),
             QString("人物 君、父、大人、老人、长者、官宦、名人、公门人"));
}

void TestImagesWindow::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("found");
    QTest::newRow("马: 乾 and 坤's 牝马") << "马" << QStringList{"乾: 动物 饮食 说卦", "坤: 动物"}
                                     << "“马”见于 乾（3 处）、坤（1 处）。";
    QTest::newRow("股: 巽") << "股" << QStringList{"巽: 身体 疾病 说卦"} << "“股”见于 巽（3 处）。";
    QTest::newRow("雉: 离, 雉肉 too") << "雉" << QStringList{"离: 动物 饮食 说卦 类象"} << "“雉”见于 离（4 处）。";
    QTest::newRow("西北: 乾 in many places") << "西北"
                                           << QStringList{"乾: 地理 屋舍 生产 求名 出行 坟墓 方道"}
                                           << "“西北”见于 乾（7 处）。";
    QTest::newRow("nothing") << "电脑" << QStringList{} << "“电脑”不在八卦万物属类之中。";
}

void TestImagesWindow::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, found);
    ImagesWindow w;
    QVERIFY(showActive(w));
    auto *field = child<QLineEdit>(w, "lineEdit_search");
    field->setFocus();
    type(field, text);
    auto *tree = child<QTreeWidget>(w, "treeWidget_images");
    QCOMPARE(::shown(tree), shown);
    QCOMPARE(child<QLabel>(w, "label_found")->text(), found);
    // Emptied, the field shows every trigram again, folded.
    field->clear();
    QCOMPARE(::shown(tree).size(), 8);
    QVERIFY(::shown(tree).first().endsWith("folded"));
}

ZORVIN_WINDOW_TEST_MAIN(TestImagesWindow)
#include "tst_imageswindow.moc"
