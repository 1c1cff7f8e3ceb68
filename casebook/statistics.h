// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the case book's statistics: Wilson intervals for a share, and whether the rows of a
// table of counts differ by more than chance (Fisher's exact test, or Pearson's chi-square where the
// exact test would take too long). No Qt beyond containers.
#pragma once

#include <QVector>

namespace casebook {

// A share with its 95 % interval.
struct Interval
{
    double share = 0; // k / n; 0 when n is 0
    double low = 0;   // [0, 1]
    double high = 0;  // [0, 1]
};

// Wilson's score interval for k successes in n trials at 95 % (z = 1.959963984540054). n must be ≥ 0 and
// 0 ≤ k ≤ n; n = 0 gives {0, 0, 1}, the interval that says nothing.
Interval wilson(int k, int n);

// Which test was made.
enum class TestKind {
    None,       // nothing to compare: fewer than two rows or two columns hold counts
    FisherExact, // Fisher's exact test (Freeman–Halton for more than 2 × 2), two-sided
    ChiSquare    // Pearson's chi-square without continuity correction
};

struct TestResult
{
    TestKind kind = TestKind::None;
    double statistic = 0; // chi-square: X²; Fisher: the probability of the observed table
    int degrees = 0;      // (rows − 1)(columns − 1) of the table tested
    double p = 1;         // the p-value, [0, 1]
    int rows = 0, columns = 0; // of the table tested: rows and columns with a count left out
    // Chi-square: the smallest expected count, below 5 the approximation is rough.
    double smallestExpected = 0;
};

// counts[i][j]: the count of row i, column j; every row the same length, every count ≥ 0. Rows and
// columns whose counts are all 0 are left out first. The exact test is made when its enumeration of the
// tables with the same margins stays within `budget` steps; otherwise chi-square.
TestResult independence(const QVector<QVector<int>> &counts, qint64 budget = 2000000);

// Fisher's exact p-value (two-sided: the sum over the tables with the observed margins that are no more
// probable than the observed one, with R's relative tolerance of 1e-7). Returns false when the
// enumeration would need more than `budget` steps. Rows and columns must already hold counts.
bool fisherExact(const QVector<QVector<int>> &counts, qint64 budget, double *p, double *observed);

// Pearson's X² of the table, its degrees of freedom and the smallest expected count.
double chiSquare(const QVector<QVector<int>> &counts, int *degrees, double *smallestExpected);

// The probability that a chi-square variable with `degrees` degrees of freedom exceeds x: Q(k/2, x/2),
// the regularised upper incomplete gamma function. 1 for x ≤ 0.
double chiSquareSurvival(double x, int degrees);

} // namespace casebook
