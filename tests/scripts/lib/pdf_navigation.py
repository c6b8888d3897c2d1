#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Lists what a reader of a PDF file can follow, as qpdf reads it:

  pdf_navigation.py FILE

prints one line for each link annotation, "link PAGE URI", page by page in the order of the page's
annotations, then one line for each outline entry, "outline DEPTH PAGE TITLE", in the outline's order
(depth 0 at the top, PAGE the page its destination leads to, 0 when it leads nowhere). Exits 2 when
qpdf cannot read the file. It uses qpdf's own JSON (version 2), so the file is read by a parser that is
not the project's.
"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pdf_navigation.py FILE")
    run = subprocess.run(["qpdf", "--json=2", "--json-key=pages", "--json-key=outlines", "--json-key=qpdf",
                          sys.argv[1]], capture_output=True, text=True)
    if run.returncode not in (0, 3):  # 3: warnings, the file still read
        sys.stderr.write(run.stderr)
        sys.exit(2)
    data = json.loads(run.stdout)
    objects = data["qpdf"][1]

    def value(ref):
        return objects.get("obj:" + ref, {}).get("value", {}) if isinstance(ref, str) else ref

    def text(string):
        # qpdf writes strings as "u:..." (text) or "b:..." (bytes in hex).
        if string.startswith("u:"):
            return string[2:]
        if string.startswith("b:"):
            return bytes.fromhex(string[2:]).decode("latin-1")
        return string

    for number, page in enumerate(data["pages"], start=1):
        annots = value(page["object"]).get("/Annots", [])
        for annot in value(annots) if isinstance(annots, str) else annots:
            annot = value(annot)
            if annot.get("/Subtype") != "/Link":
                continue
            action = value(annot.get("/A", {}))
            uri = text(action.get("/URI", "")) if action.get("/S") == "/URI" else ""
            print("link %d %s" % (number, uri))

    def walk(entries, depth):
        for entry in entries:
            print("outline %d %d %s" % (depth, entry.get("destpageposfrom1") or 0, entry["title"]))
            walk(entry.get("kids", []), depth + 1)

    walk(data["outlines"], 0)


main()
