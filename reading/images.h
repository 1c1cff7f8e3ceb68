// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 梅花易数's 八卦万物属类 (类象): the things each of the eight trigrams stands for, by category,
// compiled in from reading/images.txt (simplified) and reading/images-hant.txt (traditional), with
// their strict loader and the search of the reference window (no widgets).
#pragma once

#include "reading/script.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace reading {

// The categories in the order every trigram lists them: the book's 27 (天时 … 五味), then 说卦 (the
// 说卦传's four images of the trigram), 类象 (the book's short list, carried for 离 only) and 端法 (the
// people the book names for the 端法's upper trigram that the lists lack: 老妇, 童子, 少年, 奴仆, 婢).
enum class ImageCategory {
    Weather, Terrain, People, Affairs, Body, Seasons, Animals, Things, Dwellings, Household, Marriage,
    Food, Birth, Fame, Plans, Trade, Profit, Travel, Visits, Illness, Lawsuits, Graves, Surnames, Numbers,
    Directions, Colours, Tastes, ShuoGua, ShortList, UpperPeople
};
constexpr int imageCategoryCount = 30;
// How many of them the book gives every trigram under 八卦万物属类 (the others are additions).
constexpr int bookCategoryCount = 27;

// The category's label as a master writes it: 天时 / 天時 … 类象 / 類象 (by default in the language's
// script, as every lookup below).
QString imageCategoryLabel(ImageCategory category, Script script = currentScript());

struct ImageLine
{
    ImageCategory category;
    QStringList items; // as the text gives them, never empty
};

// One trigram's block; lines in category order, each category at most once.
struct TrigramImages
{
    int trigram = 0;            // 1–8 (乾 1 … 坤 8)
    QVector<ImageLine> lines;
    // The items of a category; empty when the trigram has none.
    QStringList items(ImageCategory category) const;
};

struct ImagesParse
{
    std::array<TrigramImages, 8> trigrams; // index = trigram number − 1; all filled when error is empty
    int errorLine = 0;                     // 1-based line of the first fault; 0 when well formed
    QString error;                         // empty when well formed
};

// Parses an images file in the given script (the format is described at the top of reading/images.txt);
// this parser is the format's definition, which tools/check_meihua_data.py builds on.
// Well formed only if it is valid UTF-8 and holds the eight trigrams once each, in the file's order
// (乾 坤 震 巽 坎 离 艮 兑), every one with the book's 27 categories and 说卦, labels of its own script in
// category order, each line with items separated by "、", none empty or holding white space or ASCII,
// a note on an item only as one "（…）" at its end, no punctuation at the end of a line, and a newline
// after the last line. Stops at the first fault and reports it with its line.
ImagesParse parseImages(const QByteArray &utf8, Script script);

// The compiled-in file of a script (":/reading/images.txt" or ":/reading/images-hant.txt").
QByteArray compiledImagesFile(Script script);

// The trigrams 1–8 in the order the book lists their things (乾 坤 震 巽 坎 离 艮 兑), as the files keep
// them.
std::array<int, 8> bookOrder();

// The compiled-in images of trigram 1–8; each trigram's block is parsed once, on its first use
// (thread-safe). Were a block malformed (the tests prove none is), this warns once and that trigram has
// no lines.
const TrigramImages &trigramImages(int trigram, Script script = currentScript());

// One item that a search found.
struct ImageHit
{
    int trigram;            // 1–8
    ImageCategory category;
    QString item;
};

// text with each character of a common variant pair written in one form, so that a search finds an item
// whichever form the reader types: 台 臺 檯, 裏 裡, 爲 為, 衆 眾, 牀 床, 羣 群, 峯 峰, 鷄 雞, 着 著, 綫 線,
// 眞 真, 説 說, 况 況, 冲 沖, 衞 衛, 汙 污, 吴 吳, 産 產, 却 卻, 卽 即, 旣 既, 脱 脫, 悦 悅, 鋭 銳, 閲 閱,
// 奬 獎, 黄 黃, 册 冊, 鈎 鉤, 敎 教, 啓 啟, 淸 清, 靑 青, 麪 麵, 葱 蔥, 盃 杯, 歎 嘆, 烟 煙, 綉 繡.
QString foldVariants(const QString &text);

// Every item of every trigram that contains `text`, both with their variant forms folded
// (foldVariants: 樓台 finds 樓臺), in trigram order 1–8 and then category order; empty text finds
// nothing.
QVector<ImageHit> findImages(const QString &text, Script script = currentScript());

// The trigram that the book's colour rule gives a colour (验色占: 凡占色之青者属震，红紫赤者属离，黄色者属坤，
// 白色属兑，黑色属坎): 震 4 for an item with 青, 离 3 for 红 紫 赤, 坤 8 for 黄, 兑 2 for 白, 坎 6 for 黑, in
// either script; 0 for an item that names none of them (绿, 玄色).
int colourRuleTrigram(const QString &item);

// Where an object the 端法 can take comes from.
enum class ObjectSource {
    Lists,      // the 类象 lists
    ColourRule, // a colour under the trigram the colour rule gives it
    ColourList  // a colour that the 类象 lists put under another trigram than the rule does, or that
                // the rule does not name
};

// One thing the 端法 can take as its upper trigram.
struct ObjectChoice
{
    int trigram;            // 1–8
    ImageCategory category; // where it stands in the lists
    int index;              // its place in the category's items, the same in both masters
    QString thing;
    ObjectSource source;
};

// What the 端法 can take, from the categories that name what can be seen (人物, 动物, 静物, 身体, 五色,
// 说卦, 类象, 端法): the colours under the trigram of the colour rule first, then every trigram's things
// in trigram order 1–8 and category order, each thing once in a trigram.
QVector<ObjectChoice> objectChoices(Script script = currentScript());

} // namespace reading
