#!/bin/bash
# Runs a Windows program of the build under Wine, in the build's own Wine
# prefix, with the build's DLLs on the search path.
#
# usage: wine-run.sh BUILD_DIR PROGRAM [ARGS...]
# Wine's window driver needs an X display: run the tests inside xvfb-run.
#
# Wine 8.0 now and then dies of SIGSEGV in its own code while a process exits,
# after the program has finished (seen about once in 700 test processes on a
# loaded machine, with the same frequency before and after any change of
# ours). A fault in the program itself never ends it so: Wine turns it into a
# Windows exception, and the process ends with that exception's code. So a run
# that ends by SIGSEGV is run once more, said on standard error, and only the
# output of the run that counts goes to standard output (test listings must
# not come twice). QV_WINE_RUN_ONCE=1 turns the second run off, for a program
# that a test drives from outside.
set -euo pipefail
build_dir=$1
shift
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPATH="$build_dir/bin"

output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
wine "$@" >"$output" || status=$?
if [[ "$status" -eq 139 && "${QV_WINE_RUN_ONCE:-0}" != 1 ]]; then
    echo "wine-run: Wine itself died of SIGSEGV as $(basename "$1") ended; running it once more" >&2
    status=0
    wine "$@" >"$output" || status=$?
fi
cat "$output"
exit "$status"
