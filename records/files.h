// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The few file-system calls the records make below Qt, through each platform's own interface: POSIX on
// Linux, the wide (UTF-16) calls on Windows, so that a name in any script works whatever the ANSI code page.
#pragma once

#include <QString>
#include <QVector>

namespace records::files {

enum class Kind { Missing, Folder, Regular, Other };

// What is at path: nothing (or nothing that can be looked at), a folder, a regular file or anything else
// (a pipe, a device, a socket).
Kind kind(const QString &path);

// What changes as another program writes the file: its size, the time of its last change (seconds and
// nanoseconds) and its identity on the volume; {-1, 0, 0, 0} when there is no file.
QVector<qint64> status(const QString &path);

// Gives a file that was just created the permissions SQLite gives a new database (0644 less the umask);
// nothing on Windows, where new files take their folder's permissions.
void setNewFilePermissions(const QString &path);

// Makes `to` a second name of the file `from`. Returns 0, or the errno value of the failure: EEXIST when
// `to` exists, EXDEV or EPERM where the volume has no hard links.
int hardLink(const QString &from, const QString &to);

// Renames `from` to `to`, which must not exist on Windows. Returns 0 or the errno value of the failure.
int rename(const QString &from, const QString &to);

} // namespace records::files
