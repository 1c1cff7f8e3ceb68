// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the store's two ways of reading share: through QtSql (store.cpp) and through SQLite's own
// interface (scan.cpp). Internal to the records engine.
#pragma once

#include <QString>

namespace records::detail {

// A short read takes at most this many rows.
constexpr int kReadRows = 1000;

// The longest wait inside SQLite before the store looks again whether the lock's holder makes
// progress (milliseconds).
constexpr int kWaitSlice = 100;

// The name SQLite is given for path: SQLite takes a name starting with "file:" for a URI, which may
// name no file at all ("file::memory:"); "./" in front makes it the file of that name.
inline QString sqliteName(const QString &path)
{
    return path.startsWith(QLatin1String("file:")) ? QStringLiteral("./") + path : path;
}

} // namespace records::detail
