#!/usr/bin/env python3
"""The import tables of the shipped Windows modules, read with objdump -p:

- each module's header declares the Windows version it needs (the system and
  the subsystem version agree, and equal the version the build declares);
- no module imports a system call newer than that version; the oracle is the
  system headers of the Windows SDK (mingw-w64's), which declare each call
  only from the version that has it: every imported name is looked up by
  compiling a reference to it at the declared version and at the newest one;
- that version is the oldest the modules can declare: at the version before
  it, some module imports a call too new;
- no module imports JUCE's debug-mode symbols (the debug-mode link marker,
  the assertion logger, the debugger probe), which a host's release build of
  JUCE does not have; a module that uses JUCE imports its release-mode marker.

usage: check_dll_imports.py OBJDUMP CC VERSION MODULE...
VERSION is the declared Windows version as _WIN32_WINNT has it (0x0600).
"""
import os
import re
import subprocess
import sys

# The Windows versions, oldest first, as _WIN32_WINNT numbers them.
VERSIONS = [0x0500, 0x0501, 0x0502, 0x0600, 0x0601, 0x0602, 0x0603, 0x0A00]
NAMES = {0x0500: "2000", 0x0501: "XP", 0x0502: "Server 2003", 0x0600: "Vista",
         0x0601: "7", 0x0602: "8", 0x0603: "8.1", 0x0A00: "10"}

# The system headers that declare what the modules import from the system.
HEADERS = ["winsock2.h", "ws2tcpip.h", "windows.h", "aclapi.h", "shellapi.h", "shlobj.h",
           "shlwapi.h", "tlhelp32.h", "wininet.h", "mmsystem.h", "winver.h", "objbase.h"]

# Modules whose calls the Windows version does not govern: the C run time,
# and the project's own.
UNVERSIONED = re.compile(r"^(msvcrt|ucrtbase|api-ms-win-crt-.*|hxcom|hxgui|qv_.*)\.dll$", re.I)

DEBUG_MODE_JUCE = ["this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_debug_mode",
                   "logAssertion", "juce_isRunningUnderDebugger"]
RELEASE_MODE_JUCE = "this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode"


def read_module(objdump, path):
    """The header's versions and the imports {dll: [name, ...]} of a module."""
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C")).stdout
    versions = {}
    for field in ["MajorOSystemVersion", "MinorOSystemVersion", "MajorSubsystemVersion",
                  "MinorSubsystemVersion"]:
        found = re.search(r"^%s\s+(\d+)" % field, text, re.M)
        versions[field] = int(found.group(1)) if found else None
    imports = {}
    current = None
    for line in text.splitlines():
        name = re.match(r"\s*DLL Name: (\S+)", line)
        if name:
            current = imports.setdefault(name.group(1), [])
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)$", line)
        if current is not None and entry:
            current.append(entry.group(1))
        elif not line.strip():
            current = None
    return versions, imports


def undeclared(cc, names, version):
    """The names that the system headers do not declare at that version."""
    source = "#define _WIN32_WINNT 0x%04X\n#define WINVER 0x%04X\n" % (version, version)
    source += "".join("#include <%s>\n" % header for header in HEADERS)
    source += "static const void* const referenced[] = {\n"
    source += "".join("    (const void*)&%s,\n" % name for name in sorted(names))
    source += "};\nconst void* const* qv_referenced = referenced;\n"
    result = subprocess.run([cc, "-fsyntax-only", "-fmax-errors=0", "-x", "c", "-"],
                            input=source, capture_output=True, text=True,
                            env=dict(os.environ, LC_ALL="C"))
    missing = set(re.findall(r"'([A-Za-z_][A-Za-z0-9_]*)' undeclared", result.stderr))
    if result.returncode != 0 and not missing:
        sys.exit("the system headers do not compile:\n" + result.stderr)
    return missing


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    objdump, cc, declared = sys.argv[1], sys.argv[2], int(sys.argv[3], 16)
    modules = sys.argv[4:]
    failures = []
    system_calls = {}
    for path in modules:
        versions, imports = read_module(objdump, path)
        major, minor = declared >> 8, declared & 0xFF
        expected = {"MajorOSystemVersion": major, "MinorOSystemVersion": minor,
                    "MajorSubsystemVersion": major, "MinorSubsystemVersion": minor}
        if versions != expected:
            failures.append("%s declares %s, not Windows %s (%d.%d)"
                            % (path, versions, NAMES[declared], major, minor))
        names = [name for dll, calls in imports.items() for name in calls]
        for symbol in DEBUG_MODE_JUCE:
            for name in names:
                if symbol in name:
                    failures.append("%s imports JUCE's debug-mode %s" % (path, name))
        if "HxGUI.dll" in imports and not any(RELEASE_MODE_JUCE in n for n in imports["HxGUI.dll"]):
            failures.append("%s uses JUCE but imports no release-mode marker" % path)
        system_calls[path] = sorted({name for dll, calls in imports.items()
                                     if not UNVERSIONED.match(dll) for name in calls})

    everything = {name for calls in system_calls.values() for name in calls}
    unknown = undeclared(cc, everything, VERSIONS[-1])
    if unknown:
        failures.append("the system headers do not declare %s: add the header that does"
                        % ", ".join(sorted(unknown)))
    too_new = undeclared(cc, everything, declared) - unknown
    for path, calls in system_calls.items():
        newer = [name for name in calls if name in too_new]
        if newer:
            failures.append("%s imports calls newer than Windows %s: %s"
                            % (path, NAMES[declared], ", ".join(newer)))
    older = VERSIONS[VERSIONS.index(declared) - 1]
    needing = sorted(undeclared(cc, everything, older) - unknown)
    if not needing:
        failures.append("nothing imported needs Windows %s: declare %s"
                        % (NAMES[declared], NAMES[older]))

    if failures:
        print("\n".join(failures))
        return 1
    for path, calls in system_calls.items():
        print("%s: Windows %s, %d system calls, none newer" % (path, NAMES[declared], len(calls)))
    print("Windows %s is the oldest they allow; not in Windows %s: %s"
          % (NAMES[declared], NAMES[older], ", ".join(needing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
