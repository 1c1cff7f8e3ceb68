#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates translations/zorvin_zh_Hant.ts, the traditional Chinese translation of every user-visible
string, from the program's sources, and the two translations of the command-line programs' messages.

lupdate finds the strings (tr() in the windows and their forms, QCoreApplication::translate and
QT_TRANSLATE_NOOP in the engines), OpenCC drafts each translation (s2tw: the Taiwan standard's character
forms, 為 群 眾 床 as the traditional masters of the classical texts write them, without its phrase
respellings), and the hand-reviewed corrections in translations/hant-corrections.tsv fix the places
where one simplified character stands for several traditional ones or where a name must agree with the
traditional masters. Every correction must still apply: one that no longer changes anything stops the
run, so the table cannot go stale unnoticed.

The command-line programs' messages (the contexts of MESSAGE_CONTEXTS) are written in English, the
convention of command-line tools, and translated only where the locale or --lang asks for Chinese. Their
simplified translation is written by hand in translations/messages-zh-Hans.tsv; this script turns it
into translations/zorvin_messages_zh_Hans.ts (every message lupdate finds must have one, and every line
of the table must still name a message), and drafts translations/zorvin_messages_zh_Hant.ts from it by
OpenCC and the same corrections. Those contexts stay out of zorvin_zh_Hant.ts, which the windows load.

The output is deterministic: files in sorted order, lupdate without source locations (so editing code
moves nothing), contexts sorted by name, messages in lupdate's order. Its first line names the command
and the versions of lupdate and OpenCC.

Usage: tools/gen_hant_ts.py [--lupdate PATH] [--opencc PATH] [--output FILE] [--messages-dir DIR]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders that hold user-visible strings; tests and tools hold none.
SOURCE_FOLDERS = ["app", "calendar", "casting", "casebook", "cli", "gui", "language", "reading", "records", "terminal"]
# The contexts of the command-line programs' messages: English source texts.
MESSAGE_CONTEXTS = ["language", "records", "zorvin-cast", "zorvin-records"]
MESSAGES_TABLE = os.path.join("translations", "messages-zh-Hans.tsv")
EXTENSIONS = (".cpp", ".h", ".ui")
CORRECTIONS = os.path.join("translations", "hant-corrections.tsv")
OPENCC_CONFIG = "s2tw.json"
# Stands for a line break while OpenCC converts one message per line (a private-use character, which
# OpenCC leaves alone and no message contains).
LINE_BREAK = "\ue000"


def fail(message):
    sys.exit("gen_hant_ts.py: " + message)


def find_tool(given, name):
    if given:
        return given
    for candidate in ("/usr/lib/qt5/bin/" + name, shutil.which(name)):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    fail(f"{name} not found; give it with --{name}")


def tool_version(command, pattern):
    out = subprocess.run(command, capture_output=True, text=True, encoding="utf-8", check=False)
    match = re.search(pattern, out.stdout + out.stderr)
    if not match:
        fail("cannot read the version of " + command[0])
    return match.group(1)


def source_files():
    files = []
    for folder in SOURCE_FOLDERS:
        for base, dirs, names in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            files += [os.path.join(base, n) for n in sorted(names) if n.endswith(EXTENSIONS)]
    return files


def extract(lupdate):
    """The messages lupdate finds: [(context, [source, ...])] in its order."""
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, "found.ts")
        # lupdate warns about C++ it does not follow (nlohmann's templates); only a failure is news.
        run = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-I", ROOT,
                              "-source-language", "zh_CN", "-target-language", "zh_TW", *source_files(), "-ts", ts],
                             capture_output=True, text=True, encoding="utf-8", check=False, cwd=ROOT)
        if run.returncode != 0:
            fail("lupdate failed:\n" + run.stdout + run.stderr)
        tree = ET.parse(ts)
    contexts = []
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        messages = []
        for message in context.iter("message"):
            if message.get("numerus") == "yes" or message.find("comment") is not None:
                fail(f"{name}: plural forms and disambiguations are not drafted; translate them by hand")
            messages.append(message.findtext("source"))
        contexts.append((name, messages))
    return sorted(contexts, key=lambda c: c[0])


def draft(opencc, sources):
    """OpenCC's conversion of each text, one per line."""
    text = "".join(s.replace("\n", LINE_BREAK) + "\n" for s in sources)
    out = subprocess.run([opencc, "-c", OPENCC_CONFIG], input=text, capture_output=True, text=True, encoding="utf-8",
                         check=True)
    lines = out.stdout.split("\n")[:-1]
    if len(lines) != len(sources):
        fail("OpenCC returned another number of lines")
    return [line.replace(LINE_BREAK, "\n") for line in lines]


def read_corrections():
    """[(line, context or "*", wrong, right)] from the table, in its order."""
    rules = []
    with open(os.path.join(ROOT, CORRECTIONS), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4 or not fields[1] or fields[1] == fields[2]:
                fail(f"{CORRECTIONS}:{number}: expected CONTEXT<tab>DRAFT<tab>CORRECTED<tab>WHY")
            rules.append((number, fields[0], fields[1], fields[2]))
    return rules


def read_messages_table():
    """{(context, English): simplified} from the hand-written table; \\n stands for a line break, \\\\ for a
    backslash."""
    def unescape(field):
        return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), field)
    table = {}
    with open(os.path.join(ROOT, MESSAGES_TABLE), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or fields[0] not in MESSAGE_CONTEXTS or not fields[2]:
                fail(f"{MESSAGES_TABLE}:{number}: expected CONTEXT<tab>ENGLISH<tab>SIMPLIFIED")
            key = (fields[0], unescape(fields[1]))
            if key in table:
                fail(f"{MESSAGES_TABLE}:{number}: a second translation of {key[1]!r}")
            table[key] = unescape(fields[2])
    return table


def corrected(translation, name, rules, used):
    for number, scope, wrong, right in rules:
        if scope in ("*", name) and wrong in translation:
            translation = translation.replace(wrong, right)
            used.add(number)
    return translation


def render_ts(header, language, source_language, contexts):
    """A .ts file of [(context, [(source, translation)])]."""
    out = [header, "<!DOCTYPE TS>", f'<TS version="2.1" language="{language}" sourcelanguage="{source_language}">']
    for name, messages in contexts:
        out += ["<context>", f"    <name>{escape(name)}</name>"]
        for source, translation in messages:
            out += ["    <message>", f"        <source>{escape(source)}</source>",
                    f"        <translation>{escape(translation)}</translation>", "    </message>"]
        out.append("</context>")
    out.append("</TS>")
    return "\n".join(out) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lupdate")
    parser.add_argument("--opencc")
    parser.add_argument("--output", default=os.path.join(ROOT, "translations", "zorvin_zh_Hant.ts"))
    parser.add_argument("--messages-dir", default=os.path.join(ROOT, "translations"),
                        help="where zorvin_messages_zh_Hans.ts and zorvin_messages_zh_Hant.ts go")
    args = parser.parse_args()
    lupdate = find_tool(args.lupdate, "lupdate")
    opencc = find_tool(args.opencc, "opencc")
    lupdate_version = tool_version([lupdate, "-version"], r"lupdate version (\S+)")
    opencc_version = tool_version([opencc, "--version"], r"Version: (\S+)")

    found = extract(lupdate)
    contexts = [c for c in found if c[0] not in MESSAGE_CONTEXTS]
    message_contexts = [c for c in found if c[0] in MESSAGE_CONTEXTS]

    # The simplified messages from the table, each one a message lupdate found.
    table = read_messages_table()
    missing = [f"{name}: {source!r}" for name, messages in message_contexts for source in messages
               if (name, source) not in table]
    if missing:
        fail(f"{MESSAGES_TABLE} has no translation of:\n  " + "\n  ".join(missing))
    present = {(name, source) for name, messages in message_contexts for source in messages}
    stale = [f"{name}: {source!r}" for name, source in table if (name, source) not in present]
    if stale:
        fail(f"{MESSAGES_TABLE} translates messages the sources no longer have:\n  " + "\n  ".join(stale))
    simplified = [(name, [(source, table[(name, source)]) for source in messages]) for name, messages in message_contexts]

    # Every traditional text drafted in one run of OpenCC: the windows' from their simplified sources, the
    # messages' from their simplified translations.
    texts = [s for _, messages in contexts for s in messages] + [t for _, pairs in simplified for _, t in pairs]
    drafts = iter(draft(opencc, texts))
    rules = read_corrections()
    used = set()
    traditional = [(name, [(source, corrected(next(drafts), name, rules, used)) for source in messages])
                   for name, messages in contexts]
    messages_hant = [(name, [(source, corrected(next(drafts), name, rules, used)) for source, _ in pairs])
                     for name, pairs in simplified]
    stale = [str(number) for number, *_ in rules if number not in used]
    if stale:
        fail(f"{CORRECTIONS}: the corrections on lines {', '.join(stale)} change nothing any more")

    versions = f"lupdate {lupdate_version}, OpenCC {opencc_version} ({OPENCC_CONFIG})"
    write(args.output, render_ts(
        f"<!-- Code generated by tools/gen_hant_ts.py from the sources with {versions} and {CORRECTIONS}. "
        "DO NOT EDIT. -->", "zh_TW", "zh_CN", traditional))
    write(os.path.join(args.messages_dir, "zorvin_messages_zh_Hans.ts"), render_ts(
        f"<!-- Code generated by tools/gen_hant_ts.py from the sources with lupdate {lupdate_version} and "
        f"{MESSAGES_TABLE}. DO NOT EDIT. -->", "zh_CN", "en", simplified))
    write(os.path.join(args.messages_dir, "zorvin_messages_zh_Hant.ts"), render_ts(
        f"<!-- Code generated by tools/gen_hant_ts.py from the sources with {versions}, {MESSAGES_TABLE} and "
        f"{CORRECTIONS}. DO NOT EDIT. -->", "zh_TW", "en", messages_hant))


if __name__ == "__main__":
    main()
