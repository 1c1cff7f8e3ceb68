// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the application-wide style sheet.
#pragma once

class QString;

// Reads the file or resource at `path` and makes its text, up to the first NUL byte and decoded
// as UTF-8, the style sheet of the whole application. A file that cannot be opened gives an empty
// style sheet, that is the platform's default look, and a warning that names the path and the reason.
void loadStyleSheet(const QString &path);
