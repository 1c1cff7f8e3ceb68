#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The case book's statistics as SciPy computes them, for tst_casebook to compare with its own: reads a JSON
# list of {"table": [[...], ...]} (with "exact": false where the table is too large to enumerate) and
# {"k": K, "n": N} items on standard input, writes one JSON object per
# item on standard output. Fisher's exact test comes from scipy.stats.fisher_exact for 2 x 2 tables and,
# for larger ones, from every table with the same margins, each weighed by SciPy's log-gamma.
import itertools
import json
import math
import sys

import numpy as np
from scipy import special, stats


def tables_with_margins(rows, columns):
    """Every table of non-negative integers with these row and column sums."""
    if len(rows) == 1:
        yield [list(columns)]
        return
    first = rows[0]
    for cells in itertools.product(*(range(min(first, c) + 1) for c in columns)):
        if sum(cells) != first:
            continue
        rest = [c - x for c, x in zip(columns, cells)]
        for tail in tables_with_margins(rows[1:], rest):
            yield [list(cells)] + tail


def log_probability(table, rows, columns, n):
    value = sum(special.gammaln(r + 1) for r in rows) + sum(special.gammaln(c + 1) for c in columns)
    value -= special.gammaln(n + 1)
    value -= sum(special.gammaln(x + 1) for row in table for x in row)
    return value


def fisher(table):
    if len(table) == 2 and len(table[0]) == 2:
        return stats.fisher_exact(table)[1]
    rows = [sum(r) for r in table]
    columns = [sum(c) for c in zip(*table)]
    n = sum(rows)
    observed = log_probability(table, rows, columns, n)
    total = 0.0
    for t in tables_with_margins(rows, columns):
        lp = log_probability(t, rows, columns, n)
        if lp <= observed + math.log1p(1e-7):
            total += math.exp(lp)
    return min(1.0, total)


def main():
    out = []
    for item in json.load(sys.stdin):
        if "table" in item:
            table = item["table"]
            chi2, p, dof, expected = stats.chi2_contingency(np.array(table), correction=False)
            exact = fisher(table) if item.get("exact", True) else None
            out.append({"fisher": exact, "chi2": float(chi2), "chi2_p": float(p), "dof": int(dof)})
        else:
            ci = stats.binomtest(item["k"], item["n"]).proportion_ci(confidence_level=0.95, method="wilson")
            out.append({"low": float(ci.low), "high": float(ci.high)})
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
