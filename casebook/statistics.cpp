// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Wilson intervals, Fisher's exact test by enumerating the tables with the observed margins, and
// Pearson's chi-square with the incomplete gamma function.
#include "casebook/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace casebook {

namespace {

constexpr double kZ = 1.959963984540054; // the 97.5 % point of the standard normal distribution

// Rows and columns that hold a count.
QVector<QVector<int>> reduced(const QVector<QVector<int>> &counts)
{
    QVector<int> keepColumns;
    const int columns = counts.isEmpty() ? 0 : counts.first().size();
    for (int j = 0; j < columns; ++j) {
        int sum = 0;
        for (const QVector<int> &row : counts)
            sum += row.at(j);
        if (sum > 0)
            keepColumns << j;
    }
    QVector<QVector<int>> out;
    for (const QVector<int> &row : counts) {
        QVector<int> kept;
        int sum = 0;
        for (const int j : keepColumns) {
            kept << row.at(j);
            sum += row.at(j);
        }
        if (sum > 0)
            out << kept;
    }
    return out;
}

// The enumeration of Fisher's test: every table with the given margins, filled row by row and, within a
// row, column by column; the last column of a row and the whole last row follow from the margins.
class Enumeration
{
public:
    Enumeration(const std::vector<int> &rows, const std::vector<int> &columns, double threshold, double constant,
                const std::vector<double> &logFactorial, qint64 budget)
        : rowSums(rows)
        , columnLeft(columns)
        , limit(threshold)
        , base(constant)
        , lf(logFactorial)
        , steps(budget)
    {
    }

    // False when the budget ran out.
    bool run() { return row(0, 0.0); }
    double p() const { return sum; }

private:
    bool row(size_t i, double logSoFar)
    {
        if (--steps < 0)
            return false;
        if (i + 1 == rowSums.size()) {
            // The last row is what the columns have left.
            double l = logSoFar;
            for (const int left : columnLeft)
                l -= lf[size_t(left)];
            const double logP = base + l;
            if (logP <= limit)
                sum += std::exp(logP);
            return true;
        }
        return cell(i, 0, rowSums[i], logSoFar);
    }

    bool cell(size_t i, size_t j, int rowLeft, double logSoFar)
    {
        if (--steps < 0)
            return false;
        if (j + 1 == columnLeft.size()) {
            if (rowLeft > columnLeft[j])
                return true;
            columnLeft[j] -= rowLeft;
            const bool ok = row(i + 1, logSoFar - lf[size_t(rowLeft)]);
            columnLeft[j] += rowLeft;
            return ok;
        }
        int laterColumns = 0;
        for (size_t k = j + 1; k < columnLeft.size(); ++k)
            laterColumns += columnLeft[k];
        const int low = std::max(0, rowLeft - laterColumns);
        const int high = std::min(rowLeft, columnLeft[j]);
        for (int v = low; v <= high; ++v) {
            columnLeft[j] -= v;
            const bool ok = cell(i, j + 1, rowLeft - v, logSoFar - lf[size_t(v)]);
            columnLeft[j] += v;
            if (!ok)
                return false;
        }
        return true;
    }

    const std::vector<int> rowSums;
    std::vector<int> columnLeft;
    const double limit;
    const double base;
    const std::vector<double> &lf;
    qint64 steps;
    double sum = 0;
};

// The regularised lower incomplete gamma P(a, x) by its series, for x < a + 1.
double lowerSeries(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 10000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * 1e-16)
            break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The regularised upper incomplete gamma Q(a, x) by Lentz's continued fraction, for x ≥ a + 1.
double upperFraction(double a, double x)
{
    const double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-16)
            break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

} // namespace

Interval wilson(int k, int n)
{
    if (n <= 0)
        return {0, 0, 1};
    const double p = double(k) / n;
    const double z2 = kZ * kZ;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = kZ / denominator * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n));
    // At k = 0 the lower end is 0 and at k = n the upper end 1 exactly; rounding would leave a trace.
    return {p, k == 0 ? 0.0 : std::max(0.0, centre - half), k == n ? 1.0 : std::min(1.0, centre + half)};
}

bool fisherExact(const QVector<QVector<int>> &counts, qint64 budget, double *p, double *observed)
{
    const size_t r = size_t(counts.size());
    const size_t c = r ? size_t(counts.first().size()) : 0;
    std::vector<int> rows(r, 0), columns(c, 0);
    int n = 0;
    for (size_t i = 0; i < r; ++i) {
        for (size_t j = 0; j < c; ++j) {
            rows[i] += counts[int(i)][int(j)];
            columns[j] += counts[int(i)][int(j)];
            n += counts[int(i)][int(j)];
        }
    }
    std::vector<double> lf(size_t(n) + 1, 0.0);
    for (int k = 2; k <= n; ++k)
        lf[size_t(k)] = lf[size_t(k) - 1] + std::log(double(k));
    // log P(table) = Σ log R_i! + Σ log C_j! − log N! − Σ log n_ij!
    double constant = -lf[size_t(n)];
    for (const int s : rows)
        constant += lf[size_t(s)];
    for (const int s : columns)
        constant += lf[size_t(s)];
    double logObserved = constant;
    for (const QVector<int> &row : counts)
        for (const int v : row)
            logObserved -= lf[size_t(v)];
    // A table counts as no more probable than the observed one within a relative 1e-7, as R's fisher.test
    // has it, so that tables equally probable in exact arithmetic are not lost to rounding.
    Enumeration e(rows, columns, logObserved + std::log1p(1e-7), constant, lf, budget);
    if (!e.run())
        return false;
    *p = std::min(1.0, e.p());
    *observed = std::exp(logObserved);
    return true;
}

double chiSquare(const QVector<QVector<int>> &counts, int *degrees, double *smallestExpected)
{
    const int r = counts.size();
    const int c = r ? counts.first().size() : 0;
    QVector<double> rows(r, 0), columns(c, 0);
    double n = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            rows[i] += counts[i][j];
            columns[j] += counts[i][j];
            n += counts[i][j];
        }
    double x2 = 0;
    double smallest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            const double expected = rows[i] * columns[j] / n;
            smallest = std::min(smallest, expected);
            const double d = counts[i][j] - expected;
            x2 += d * d / expected;
        }
    *degrees = (r - 1) * (c - 1);
    *smallestExpected = smallest;
    return x2;
}

double chiSquareSurvival(double x, int degrees)
{
    if (x <= 0 || degrees <= 0)
        return 1;
    const double a = degrees / 2.0;
    const double half = x / 2.0;
    if (half < a + 1)
        return std::max(0.0, 1.0 - lowerSeries(a, half));
    return std::min(1.0, upperFraction(a, half));
}

TestResult independence(const QVector<QVector<int>> &counts, qint64 budget)
{
    TestResult t;
    const QVector<QVector<int>> table = reduced(counts);
    t.rows = table.size();
    t.columns = table.isEmpty() ? 0 : table.first().size();
    if (t.rows < 2 || t.columns < 2)
        return t;
    t.degrees = (t.rows - 1) * (t.columns - 1);
    // The tables with these margins are at most the ways of splitting each row but the last among the
    // columns, Π C(R_i + c − 1, c − 1); where that bound is within the budget the exact test is sure to
    // finish; beyond it the counts are large enough for chi-square.
    double bound = 1;
    for (int i = 0; i + 1 < t.rows && bound <= double(budget); ++i) {
        int sum = 0;
        for (const int v : table.at(i))
            sum += v;
        for (int k = 1; k < t.columns; ++k)
            bound *= double(sum + k) / k;
    }
    double p = 1, observed = 0;
    if (bound <= double(budget) && fisherExact(table, budget, &p, &observed)) {
        t.kind = TestKind::FisherExact;
        t.p = p;
        t.statistic = observed;
        return t;
    }
    int degrees = 0;
    t.kind = TestKind::ChiSquare;
    t.statistic = chiSquare(table, &degrees, &t.smallestExpected);
    t.p = chiSquareSurvival(t.statistic, degrees);
    return t;
}

} // namespace casebook
