#!/usr/bin/env python3
"""Writes the public headers' includes as <vantrel/...> throughout the tree, as a program outside it
writes them; private headers keep their "layer/name.h" form. The public list is cmake/PublicHeaders.cmake."""
import pathlib
import re
import subprocess

root = pathlib.Path(__file__).resolve().parent.parent
listing = (root / "cmake/PublicHeaders.cmake").read_text()
block = re.search(r"set\(VANTREL_PUBLIC_HEADERS\n(.*?)\)", listing, re.S).group(1)
public = set(block.split())
files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, capture_output=True, text=True,
                       check=True).stdout.split()
pattern = re.compile(r'^#include "([^"]+)"', re.M)
for name in files:
    path = root / name
    text = path.read_text()
    changed = pattern.sub(lambda m: f"#include <vantrel/{m.group(1)}>" if m.group(1) in public else m.group(0),
                          text)
    if changed != text:
        path.write_text(changed)
        print(name)
