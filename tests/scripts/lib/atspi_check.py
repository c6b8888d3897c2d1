#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A running program's windows as a screen reader reads them, through AT-SPI (python3-pyatspi).

  atspi_check.py find APP FILE [SECONDS]
      Every line "ROLE<TAB>NAME" of FILE names a control that must show in APP's windows with that role
      and that name (for a combo box, the name of the label it is labelled by, as a reader says it) and a
      description of its own. Waits up to SECONDS (default 20) for them all; prints "missing: ..." and
      "no description: ..." for the others and exits 1.
  atspi_check.py keys APP KEY...
      Presses each key (xdotool) and prints "focus: ROLE | NAME" for every control of APP that takes the
      focus meanwhile, in order, as the focus events reach a reader.
  atspi_check.py alert APP TEXT [SECONDS]
      Waits for an alert (a message box) of APP whose label reads TEXT; exits 1 when none shows.
  atspi_check.py dump APP
      Prints APP's tree, one control a line: "ROLE | NAME | DESCRIPTION".
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(accessible, depth=0):
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def labels(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def spoken_names(accessible):
    """The names a reader may say for the control: its own and, for a combo box (whose name on this
    platform is its chosen entry), its label's."""
    names = [accessible.name]
    if accessible.getRoleName() == "combo box":
        names += labels(accessible)
    return names


def controls(app):
    return [node for node, _ in walk(app) if showing(node)]


def find(app_name, path, seconds=20.0):
    wanted = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line:
                role, name = line.split("\t", 1)
                wanted.append((role, name))
    deadline = time.monotonic() + seconds
    while True:
        app = application(app_name)
        missing, undescribed = [], []
        if app is not None:
            found = [(node.getRoleName(), spoken_names(node), node.description) for node in controls(app)]
            for role, name in wanted:
                match = [desc for r, names, desc in found if r == role and name in names]
                if not match:
                    missing.append((role, name))
                elif not any(match):
                    undescribed.append((role, name))
        else:
            missing = wanted
        if (not missing and not undescribed) or time.monotonic() > deadline:
            break
        time.sleep(0.5)
    for role, name in missing:
        print(f"missing: {role} | {name}")
    for role, name in undescribed:
        print(f"no description: {role} | {name}")
    return 0 if not missing and not undescribed else 1


def keys(app_name, pressed):
    focused = []

    def on_focus(event):
        try:
            if event.detail1 != 1 or event.source.getApplication().name != app_name:
                return
            focused.append(f"focus: {event.source.getRoleName()} | {event.source.name}")
        except Exception:  # an object gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    queue = list(pressed)

    def step():
        if queue:
            subprocess.run(["xdotool", "key", queue.pop(0)], check=False)
            return True
        pyatspi.Registry.stop()
        return False

    # Each key is pressed once the reader has had time to hear the last.
    GLib.timeout_add(700, step)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    print("\n".join(focused))
    return 0


def alert(app_name, text, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application(app_name)
        if app is not None:
            for node in controls(app):
                if node.getRoleName() != "alert":
                    continue
                for inner, _ in walk(node):
                    if inner.getRoleName() == "label" and inner.name == text:
                        print(f"alert: {node.name} | {inner.name}")
                        return 0
        time.sleep(0.5)
    print(f"no alert reads: {text}")
    return 1


def dump(app_name):
    app = application(app_name)
    if app is None:
        print(f"no application {app_name}")
        return 1
    for node, depth in walk(app):
        print(f"{'  ' * depth}{node.getRoleName()} | {node.name} | {node.description}")
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "find":
        return find(argv[2], argv[3], float(argv[4]) if len(argv) > 4 else 20.0)
    if len(argv) >= 4 and argv[1] == "keys":
        return keys(argv[2], argv[3:])
    if len(argv) >= 4 and argv[1] == "alert":
        return alert(argv[2], argv[3], float(argv[4]) if len(argv) > 4 else 20.0)
    if len(argv) == 3 and argv[1] == "dump":
        return dump(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
