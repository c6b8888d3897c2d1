#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keeps the tutorial's code blocks the program's own:

  tutorial_blocks.py PAGE.md PROGRAM.cpp            checks
  tutorial_blocks.py --update PAGE.md PROGRAM.cpp   rewrites the page's blocks from the program

The program marks regions with a line "// [tutorial:NAME]" and a line "// [/tutorial]"; the page puts
"<!-- tutorial:NAME -->" on the line before a ```cpp block. A check passes when every region is on the
page once, every ```cpp block of the page follows such a line, and each block is its region's lines as
the program has them, less their common indentation. Otherwise it prints what differs and exits 1.
"""
import difflib
import re
import sys
import textwrap

OPEN = re.compile(r"^\s*// \[tutorial:([a-z0-9-]+)\]\s*$")
CLOSE = re.compile(r"^\s*// \[/tutorial\]\s*$")
MARK = re.compile(r"^<!-- tutorial:([a-z0-9-]+) -->$")


def regions(program):
    found, name, lines, problems = {}, None, [], []
    for number, line in enumerate(program.splitlines(), start=1):
        opened = OPEN.match(line)
        if opened:
            if name:
                problems.append("line %d: region %s opens inside %s" % (number, opened.group(1), name))
            name, lines = opened.group(1), []
        elif CLOSE.match(line):
            if not name:
                problems.append("line %d: a region closes that was not opened" % number)
            elif name in found:
                problems.append("line %d: region %s is marked twice" % (number, name))
            else:
                found[name] = textwrap.dedent("\n".join(lines)).strip("\n")
            name = None
        elif name:
            lines.append(line)
    if name:
        problems.append("region %s is not closed" % name)
    return found, problems


def blocks(page):
    """(name or None, first line index, last line index + 1, text) of each ```cpp block."""
    lines, out, i = page.split("\n"), [], 0
    while i < len(lines):
        if lines[i].strip() == "```cpp":
            mark = MARK.match(lines[i - 1].strip()) if i > 0 else None
            end = i + 1
            while end < len(lines) and lines[end].strip() != "```":
                end += 1
            out.append((mark.group(1) if mark else None, i + 1, end, "\n".join(lines[i + 1:end])))
            i = end
        i += 1
    return lines, out


def main():
    args = sys.argv[1:]
    update = args[:1] == ["--update"]
    if update:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    page_file, program_file = args
    with open(program_file, encoding="utf-8") as f:
        found, problems = regions(f.read())
    with open(page_file, encoding="utf-8") as f:
        lines, page_blocks = blocks(f.read())
    seen = {}
    for name, first, end, text in page_blocks:
        where = "%s:%d" % (page_file, first)
        if name is None:
            problems.append("%s: a cpp block names no region of %s" % (where, program_file))
            continue
        if name in seen:
            problems.append("%s: region %s is shown twice" % (where, name))
        seen[name] = True
        if name not in found:
            problems.append("%s: %s has no region %s" % (where, program_file, name))
        elif text != found[name] and not update:
            diff = difflib.unified_diff(found[name].split("\n"), text.split("\n"), program_file, page_file,
                                        lineterm="")
            problems.append("%s: region %s differs:\n%s" % (where, name, "\n".join(diff)))
    for name in found:
        if name not in seen:
            problems.append("%s: region %s of %s is not shown" % (page_file, name, program_file))
    if update:
        for name, first, end, _ in reversed(page_blocks):
            if name in found:
                lines[first:end] = found[name].split("\n")
        with open(page_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
