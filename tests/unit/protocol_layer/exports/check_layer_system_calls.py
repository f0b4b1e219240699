#!/usr/bin/env python3
"""The system calls the protocol layer makes, against the Windows guide's list of
them (its "Windows CE" section, the table's "Imported as" column): the calls
that the layer's own objects import (nm -u, the __imp_ references), which are
the layer's and not those of the compiler's run time linked beside them.

usage: check_layer_system_calls.py NM PREFIX GUIDE OBJECT_OR_ARCHIVE...
PREFIX is what the target puts before a C name: "_" on 32-bit x86, else "".
"""
import os
import re
import subprocess
import sys

HEADING = "## Windows CE"


def imported(nm, prefix, files):
    """The names the objects import: __imp_<prefix><name>, with @<bytes> after the name of a
    stdcall function on 32-bit x86."""
    text = subprocess.run([nm, "-u"] + files, check=True, capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C")).stdout
    names = set()
    for symbol in re.findall(r"\b__imp_(\S+)", text):
        if prefix and symbol.startswith(prefix):
            symbol = symbol[len(prefix):]
        names.add(symbol.split("@")[0])
    return names


def listed(readme):
    """The "Imported as" names of the table in the Windows guide's Windows CE section."""
    names = set()
    inside = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("#"):
            inside = line.strip() == HEADING
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if inside and line.startswith("|") and len(cells) >= 2:
            names.update(re.findall(r"`([A-Za-z_][A-Za-z0-9_]*)`", cells[1]))
    return names


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    nm, prefix, readme, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    calls = imported(nm, prefix, files)
    documented = listed(readme)
    if not documented:
        sys.exit("%s: no table of calls under \"%s\"" % (readme, HEADING))
    unlisted = sorted(calls - documented)
    unused = sorted(documented - calls)
    if unlisted or unused:
        if unlisted:
            print("the layer calls, but docs/WINDOWS.md does not list: " + ", ".join(unlisted))
        if unused:
            print("docs/WINDOWS.md lists, but the layer does not call: " + ", ".join(unused))
        return 1
    print("the layer makes the %d system calls docs/WINDOWS.md lists: %s"
          % (len(calls), ", ".join(sorted(calls))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
