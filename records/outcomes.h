// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The castings and outcomes kept beside info, read with their links checked: giving an outcome, reading
// them for the viewer, the statistics and the export, and linking again what a VACUUM renumbered (no widgets).
#pragma once

#include "records/castingtable.h"
#include "records/store.h"

#include <QHash>
#include <QVector>

#include <optional>

namespace records {

// Where a row of the table of castings stands against info.
enum class Link {
    Linked,   // info's row at its rowid holds the seven values it keeps
    Relinked, // not so, but exactly one other row of info holds them and no other case claims it
    Lost,     // no row of info holds them any more (deleted or changed by another program)
    Ambiguous // several rows of info hold them, or several cases claim the one that does
};

// A row of the table of castings with its link resolved.
struct Case
{
    qint64 id = 0;          // the table's own key
    qint64 storedRowid = 0; // the info rowid it kept
    qint64 rowid = -1;      // the info row it belongs to now; -1 when Lost or Ambiguous
    Link link = Link::Linked;
    int upper = 0, lower = 0, moving = 0; // 本卦上, 本卦下, 动爻 as it keeps them (0 when not whole numbers)
    castingtable::CastingFacts facts;
    castingtable::Outcome outcome;
};

// How many rows stand how.
struct LinkCount
{
    int linked = 0;
    int relinked = 0;
    int lost = 0;
    int ambiguous = 0;
};

// Reads the rows of the table of castings in the order of their ids (only those with a known result
// when withResultOnly), each with its link checked, and counts the links into *count (may be null).
// Without the table there are none. Fails on a book of a newer schema, or with the driver's text.
bool readCases(const Store &store, bool withResultOnly, QVector<Case> *cases, LinkCount *count, QString *error);

// Writes the links found again (Relinked rows get their new rowid) in one change; reports the count as
// readCases() does. The store must be open for writing.
bool relink(Store &store, LinkCount *count, QString *error);

// The case of info's row `rowid`: the row linked to it (or to be linked to it again); nullopt when it
// has none.
bool caseOf(const Store &store, qint64 rowid, std::optional<Case> *found, QString *error);

// Gives info's row `rowid` this outcome, in one change: the links are checked and written again first,
// then the row linked to it gets the outcome, or a new row is made for it (with no facts, as for a
// record saved before the table or by another program). Fails, changing nothing, when there is no such row.
bool setOutcome(Store &store, qint64 rowid, const castingtable::Outcome &outcome, QString *error);

// The result of each info row that has a case with a known result, by rowid (for the viewer).
bool resultsByRowid(const Store &store, QHash<qint64, castingtable::Result> *results, QString *error);

} // namespace records
