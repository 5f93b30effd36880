#!/usr/bin/env python3
"""No circle of includes among the files of the product's code.

A unit is a source file with its header (path_append.cpp and
path_append.h are the unit picking_files/path_append); a unit depends on
every other unit whose header one of its files includes. Dependencies
point one way, so following them never comes back to where it started:
each circle found is printed, and the script ends with status 1.

usage: include_cycles.py SOURCE_DIR FOLDER..."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units_of(root, folders):
    units = {}
    for folder in folders:
        for where, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".S")):
                    continue
                path = os.path.join(where, name)
                unit = os.path.splitext(os.path.relpath(path, root))[0]
                with open(path, errors="replace") as f:
                    included = INCLUDE.findall(f.read())
                units.setdefault(unit, set()).update(
                    os.path.splitext(i)[0] for i in included if os.path.splitext(i)[0] != unit)
    return units


def circles(units):
    found, state, path = [], {}, []

    def visit(unit):
        state[unit] = "open"
        path.append(unit)
        for other in sorted(units[unit]):
            if other not in units:
                continue
            if state.get(other) == "open":
                found.append(path[path.index(other):] + [other])
            elif other not in state:
                visit(other)
        path.pop()
        state[unit] = "done"

    for unit in sorted(units):
        if unit not in state:
            visit(unit)
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    units = units_of(sys.argv[1], sys.argv[2:])
    found = circles(units)
    for circle in found:
        print("FAIL  includes run back up: " + " -> ".join(circle))
    print("%d units in %s, %d circles" % (len(units), " ".join(sys.argv[2:]), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
