// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The classical texts of the 64 hexagrams (周易: 卦辞, 大象, 爻辞), compiled in and read once (no widgets).
#pragma once

#include "casting/hexagram.h"
#include "reading/script.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace reading {

// A labelled text: 初九 潜龙勿用。, 用九 见群龙无首，吉。
struct LineText
{
    QString label;
    QString text;
};

// Everything the texts file holds for one hexagram.
struct HexagramTexts
{
    QString name;                  // classical short name: 乾, 坤, 屯, ... 井 (the model's name is 水封井)
    QString judgement;             // 卦辞, without the heading name (履, 否, 同人 and 艮 begin with it)
    QString image;                 // 大象, without 象曰
    std::array<LineText, 6> lines; // 爻辞; index 0 is line 1 (初九/初六), index 5 is line 6 (上九/上六)
    LineText extra;                // 用九 for 乾, 用六 for 坤; empty label and text for the other 62
};

// What parseClassics found: every hexagram, or the first fault.
struct ClassicsParse
{
    // Indexed by the figure's lines as a number, line 1 the lowest bit (bit k set when line k+1 is
    // yang): 0 is 坤, 63 is 乾. All 64 are filled when error is empty; all are empty otherwise.
    std::array<HexagramTexts, 64> hexagrams;
    int errorLine = 0; // 1-based line of the first fault; a fault found at the end of the input is
                       // on the line after the last one. 0 when the input is well formed.
    QString error;     // what is wrong on errorLine; empty when the input is well formed
};

// Parses a texts file of the given script (the format is described at the top of reading/zhouyi.txt;
// the traditional master reading/zhouyi-hant.txt writes the label 卦辭 for 卦辞). The input is
// well formed only if it is valid UTF-8 and holds each of the 64 hexagrams exactly once, complete,
// with every line label agreeing with its line (九 yang, 六 yin; 初, 二 ... 五, 上 by position), 用九
// on 乾 and 用六 on 坤 and nowhere else. Stops at the first fault and reports it with its line.
ClassicsParse parseClassics(const QByteArray &utf8, Script script = Script::Simplified);

// The bytes of the compiled-in texts file of a script (":/reading/zhouyi.txt", ":/reading/zhouyi-hant.txt");
// empty, with a warning, if the resource cannot be read.
QByteArray compiledClassicsFile(Script script = Script::Simplified);

// The texts of the hexagram with these lines (index 0 = line 1, as hexagram::Lines), from the
// compiled-in file of the script (by default the language's). Each hexagram's block is parsed once, on
// its first use (thread-safe). The tests prove the files well formed; were a block not, this warns once
// with the fault's line and that hexagram's texts are empty. The reference stays valid for the life of
// the program.
const HexagramTexts &classicTexts(const hexagram::Lines &lines, Script script = currentScript());

} // namespace reading
