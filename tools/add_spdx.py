#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Adds SPDX licence headers to the project's own source files; run again, it changes nothing.

Usage: python3 tools/add_spdx.py [--check] [FILE ...]

Without FILE it takes every file that git tracks. Each file gets, at the top (after a "#!" line),

    SPDX-FileCopyrightText: 2026 The Zorvin developers
    SPDX-License-Identifier: <licence>

in its own comment syntax, with the licence that debian/copyright gives it: MIT for Velmor (velmor/:
the library, its header and velmor.pc), GPL-3.0-or-later for everything else. A file that already
names an SPDX-License-Identifier near its top is left as it is.

Left out, and described by debian/copyright instead:
  - generated files (first line "... DO NOT EDIT."): their generator writes their first line, and the
    regeneration checks compare them byte for byte with the generator's output;
  - data, pictures and texts without a comment syntax of their own or whose comments another tool
    rewrites: *.txt other than CMakeLists.txt (the classical texts, lists), *.png, *.jpg, *.svg, *.json,
    Qt Designer forms (*.ui), resource lists (*.qrc), the AppStream metainfo (CC0-1.0 by its
    metadata_license), the desktop entry, Markdown, the licence texts, and debian/.

--check changes nothing, lists the files that lack a header and exits with 1 if there is one.
"""

import argparse
import fnmatch
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
COPYRIGHT = "2026 The Zorvin developers"

# (pattern, licence): the first that matches a path relative to the top of the tree.
LICENCES = [
    ("velmor/*", "MIT"),
    ("*", "GPL-3.0-or-later"),
]

# (pattern, comment start, comment end) by file name; the first that matches.
COMMENTS = [
    ("*.cpp", "// ", ""),
    ("*.h", "// ", ""),
    ("*.c", "// ", ""),  # C99, as velmor.h itself
    ("version.h.in", "// ", ""),
    ("*.rc", "// ", ""),
    ("*.rc.in", "// ", ""),
    ("*.nsi", "; ", ""),
    ("*.def", "; ", ""),
    ("*.qss", "/* ", " */"),
    ("*.py", "# ", ""),
    ("*.sh", "# ", ""),
    ("*.mjs", "// ", ""),
    ("*.cmake", "# ", ""),
    ("CMakeLists.txt", "# ", ""),
    ("*.pc.in", "# ", ""),
    ("*.supp", "# ", ""),
    (".gitignore", "# ", ""),
    ("packaging/bash-completion/*", "# ", ""),
    ("*.sections.in", '.\\" ', ""),  # roff
]

SKIPPED = [".ci/*", "debian/*", "LICENSE", "*/LICENSE", "*.md", "*.txt", "*.png", "*.jpg", "*.svg", "*.json",
           "*.ui", "*.qrc", "*.xml", "*.desktop"]

MARK = "SPDX-License-Identifier:"


def matches(path, pattern):
    return fnmatch.fnmatchcase(path, pattern) or fnmatch.fnmatchcase(Path(path).name, pattern)


def comment_of(path):
    if any(matches(path, p) for p in SKIPPED if p != "*.txt") or (
            matches(path, "*.txt") and Path(path).name != "CMakeLists.txt"):
        return None
    for pattern, start, end in COMMENTS:
        if matches(path, pattern):
            return start, end
    return None


def licence_of(path):
    for pattern, licence in LICENCES:
        if fnmatch.fnmatchcase(path, pattern):
            return licence
    raise AssertionError(path)


def header_lines(path, newline):
    start, end = comment_of(path)
    return [f"{start}SPDX-FileCopyrightText: {COPYRIGHT}{end}{newline}",
            f"{start}{MARK} {licence_of(path)}{end}{newline}"]


def needs_header(text):
    lines = text.splitlines()
    if lines and "DO NOT EDIT" in lines[0]:
        return False  # generated
    return not any(MARK in line for line in lines[:8])


def with_header(path, text):
    newline = "\r\n" if "\r\n" in text else "\n"
    lines = text.splitlines(keepends=True)
    at = 1 if lines and lines[0].startswith("#!") else 0
    return "".join(lines[:at] + header_lines(path, newline) + lines[at:])


def tracked_files():
    out = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z"], check=True, stdout=subprocess.PIPE).stdout
    return [name for name in out.decode().split("\0") if name]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="list the files without a header; change nothing")
    parser.add_argument("files", nargs="*", help="paths relative to the top of the tree (default: git ls-files)")
    args = parser.parse_args()

    lacking = []
    for name in args.files or tracked_files():
        path = ROOT / name
        if comment_of(name) is None or not path.is_file() or path.is_symlink():
            continue
        text = path.read_bytes().decode("utf-8")
        if not needs_header(text):
            continue
        lacking.append(name)
        if not args.check:
            path.write_bytes(with_header(name, text).encode("utf-8"))
    verb = "lack" if args.check else "got"
    for name in lacking:
        print(f"{verb} a header: {name}")
    return 1 if args.check and lacking else 0


if __name__ == "__main__":
    sys.exit(main())
