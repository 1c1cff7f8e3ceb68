#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a section-1 manual page from a program's own --help and --version output.

Usage: qthelp2man.py PROGRAM --sections FILE --date YYYY-MM-DD --output FILE.1

PROGRAM is run with --help and --version (in the C.UTF-8 locale); their text is laid out by Qt's
QCommandLineParser, which this reads:

    Usage: <program> [options] <arguments>
    <description: paragraphs, headings such as "Commands:", indented blocks>

    Options:
      -h, --help           Displays help on commandline options.
      --date <moment>      Cast from this date and time; a long description
                           goes on in this column.

    Arguments:
      command              list, export or import

SYNOPSIS, DESCRIPTION, OPTIONS (with ARGUMENTS) come from that text, so the page lists exactly the
options the program takes. The sections file adds what --help does not say, in roff: NAME, then any
of EXIT STATUS, ENVIRONMENT, FILES, NOTES, EXAMPLES, SEE ALSO, each introduced by a line "[SECTION NAME]".

In the description a paragraph (lines between blank lines) with an indented line is kept exactly as
laid out (a synopsis, a table of commands); other paragraphs are filled text; a line that is a
single heading ending in ":" starts a subsection.
"""

import argparse
import os
import re
import subprocess
import sys

# Standard sections that the sections file may supply, in the order the page gives them.
ADDED_SECTIONS = ["EXIT STATUS", "ENVIRONMENT", "FILES", "NOTES", "EXAMPLES", "SEE ALSO"]


def run(program, option):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="", COLUMNS="80")
    result = subprocess.run([program, option], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                            check=False)
    if result.returncode != 0:
        sys.exit(f"{program} {option} exited with {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def escape(text):
    """Roff text: backslashes, minus signs (options are typed with ASCII hyphen-minus), and a line
    beginning with a control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def read_sections(path):
    sections = {}
    name = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            heading = re.fullmatch(r"\[([A-Z ]+)\]\n?", line)
            if heading:
                name = heading.group(1)
                if name != "NAME" and name not in ADDED_SECTIONS:
                    sys.exit(f"{path}: unknown section [{name}]")
                sections[name] = []
            elif name:
                sections[name].append(line.rstrip("\n"))
            elif line.strip() and not line.startswith('.\\"'):
                sys.exit(f"{path}: text before the first [SECTION]: {line.rstrip()}")
    for name in sections:
        while sections[name] and not sections[name][-1].strip():
            sections[name].pop()
    if "NAME" not in sections:
        sys.exit(f"{path}: no [NAME] section")
    return sections


def split_help(text, program):
    """The usage line, the description lines and the {heading: lines} of Options: and Arguments:."""
    lines = text.rstrip("\n").split("\n")
    if not lines or not lines[0].startswith("Usage: "):
        sys.exit(f"{program} --help does not begin with 'Usage: '")
    usage = lines[0][len("Usage: "):].split(" ", 1)
    usage[0] = os.path.basename(usage[0])
    description, tables, current = [], {}, None
    for line in lines[1:]:
        if line in ("Options:", "Arguments:"):
            current = tables.setdefault(line[:-1], [])
        elif current is not None:
            if line.strip():
                current.append(line)
        else:
            description.append(line)
    return usage, description, tables


def table_entries(lines):
    """Entries "  names  description" with their continuation lines, as (names, description)."""
    entries = []
    for line in lines:
        if not line.startswith("  "):
            sys.exit(f"unexpected line in a table of --help: {line!r}")
        if line[2] != " ":
            names, _, text = re.split(r"( {2,}|$)", line[2:], maxsplit=1)
            entries.append([names.strip(), text.strip()])
        elif entries:
            entries[-1][1] = (entries[-1][1] + " " + line.strip()).strip()
    return entries


def option_names(names):
    """-h, --help  ->  \\fB\\-h\\fR, \\fB\\-\\-help\\fR;  --date <moment>  ->  \\fB\\-\\-date\\fR \\fImoment\\fR"""
    out = []
    for part in names.split(", "):
        m = re.fullmatch(r"(\S+)(?: <([^>]+)>)?", part)
        if not m:
            sys.exit(f"cannot read the option names {names!r}")
        word = f"\\fB{escape(m.group(1))}\\fR"
        if m.group(2):
            word += f" \\fI{escape(m.group(2))}\\fR"
        out.append(word)
    return ", ".join(out)


def description_roff(lines):
    out = []
    paragraphs, current = [], []
    for line in lines + [""]:
        if line.strip():
            current.append(line.rstrip())
        elif current:
            paragraphs.append(current)
            current = []
    for paragraph in paragraphs:
        if len(paragraph[0].split()) == 1 and paragraph[0].endswith(":") and not paragraph[0].startswith(" "):
            out.append(f".SS {escape(paragraph[0][:-1])}")
            paragraph = paragraph[1:]
            if not paragraph:
                continue
        if any(line.startswith(" ") for line in paragraph):
            indent = min(len(line) - len(line.lstrip(" ")) for line in paragraph)
            out += [".PP", ".RS 4", ".nf"]
            out += [escape(line[indent:]) or "\\&" for line in paragraph]
            out += [".fi", ".RE"]
        else:
            out += [".PP", escape(" ".join(line.strip() for line in paragraph))]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("--sections", required=True)
    parser.add_argument("--date", required=True, help="the date the page names: the release date")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    sections = read_sections(args.sections)
    help_text = run(args.program, "--help")
    version = run(args.program, "--version").strip().split("\n")[0]
    usage, description, tables = split_help(help_text, args.program)
    name = usage[0]

    page = [
        '.\\" -*- coding: UTF-8 -*-',
        f'.\\" Made by packaging/man/qthelp2man.py from "{name} --help" and {os.path.basename(args.sections)}. '
        "DO NOT EDIT.",
        f'.TH {escape(name.upper())} 1 "{args.date}" "{escape(version)}" "User Commands"',
        ".SH NAME",
        *sections["NAME"],
        ".SH SYNOPSIS",
        f".B {escape(name)}",
    ]
    if len(usage) > 1:
        page.append(escape(usage[1]))
    page += [".SH DESCRIPTION", *description_roff(description)]
    if "Options" in tables:
        page.append(".SH OPTIONS")
        for names, text in table_entries(tables["Options"]):
            page += [".TP", option_names(names), escape(text)]
    if "Arguments" in tables:
        page.append(".SS Arguments")
        for names, text in table_entries(tables["Arguments"]):
            page += [".TP", f"\\fI{escape(names)}\\fR", escape(text)]
    for section in ADDED_SECTIONS:
        if section in sections:
            page += [f".SH {section}", *sections[section]]

    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
