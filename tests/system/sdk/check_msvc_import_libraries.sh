#!/bin/bash
# The MSVC import libraries of the C DLLs: each lists exactly the exports of its .def file,
# and a program made the way Microsoft's tools make one (clang for the MSVC target, lld-link,
# no mingw-w64 run time) links against them, every export of every .def taken by name, and
# runs: the layer and the host kit answer.
#
# usage: check_msvc_import_libraries.sh LLVM_NM CLANG LLD_LINK MACHINE EMULATOR... -- \
#            LIBRARY DEF [LIBRARY DEF...]
# MACHINE is i386 or x86-64; EMULATOR the command that runs a Windows program (wine-run.sh
# with the build directory, which puts the DLLs on the search path).
set -euo pipefail
llvm_nm=$1
clang=$2
lld_link=$3
machine=$4
shift 4
emulator=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    emulator+=("$1")
    shift
done
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 32-bit x86 puts an underscore before a C name.
prefix=""
target=x86_64-pc-windows-msvc
if [[ "$machine" == "i386" ]]; then
    prefix="_"
    target=i686-pc-windows-msvc
fi

libraries=()
names=()
while [[ $# -gt 0 ]]; do
    library=$1
    def=$2
    shift 2
    libraries+=("$library")
    exports=$(awk '/@/{print $1}' "$def" | LC_ALL=C sort)
    [[ -n "$exports" ]] || { echo "$def: no exports" >&2; exit 1; }
    expected=$(for name in $exports; do echo "$prefix$name"; echo "__imp_$prefix$name"; done |
        LC_ALL=C sort)
    listed=$("$llvm_nm" --defined-only "$library" | awk 'NF == 3 && $2 == "T" {print $3}' |
        LC_ALL=C sort)
    if [[ "$listed" != "$expected" ]]; then
        echo "$library lists other symbols than $def says:" >&2
        diff <(echo "$expected") <(echo "$listed") >&2 || true
        exit 1
    fi
    echo "$(basename "$library"): $(echo "$exports" | wc -w) exports, as $(basename "$def") says"
    names+=($exports)
done

# The program: every export by address (the link resolves each, the loader imports each by
# name), and a few calls whose answers are known without a board.
{
    echo "typedef void (*AnyFunction)(void);"
    for name in "${names[@]}"; do
        echo "extern void __cdecl $name(void);"
    done
    echo "static volatile AnyFunction exported[] = {"
    for name in "${names[@]}"; do
        echo "    $name,"
    done
    echo "};"
    cat <<'PROBE'
typedef int(__cdecl* IntOfVoid)(void);
typedef int(__cdecl* IntOfInt)(int);
int __cdecl probeMain(void)
{
    unsigned i;
    for (i = 0; i < sizeof exported / sizeof exported[0]; ++i)
        if (exported[i] == 0)
            return 10;
    /* Without a device, then with one. */
    if (((IntOfVoid)QV_ConnectDevice)() != 1)
        return 11;
    if (((IntOfInt)QV_SetDeviceType)(0) == 0)
        return 12;
    if (((IntOfVoid)QV_ConnectDevice)() != 0)
        return 13;
    if (((IntOfVoid)QV_DisconnectDevice)() == 0)
        return 14;
    if (((IntOfVoid)QvHostVersion)() <= 0)
        return 15;
    return 0;
}
PROBE
} >"$work/probe.c"
"$clang" --target="$target" -ffreestanding -fno-builtin -O1 -c "$work/probe.c" -o "$work/probe.obj"
"$lld_link" /nologo /nodefaultlib /entry:probeMain /subsystem:console "/out:$work/probe.exe" \
    "$work/probe.obj" "${libraries[@]}"
status=0
"${emulator[@]}" "$work/probe.exe" || status=$?
if [[ "$status" -ne 0 ]]; then
    echo "the program linked against the MSVC import libraries ended with $status" >&2
    exit 1
fi
echo "a program linked with lld-link against them loads the DLLs and calls them"
