#!/bin/bash
# The Windows head unit's answers, under Wine, to its command line and to a missing COM5: the
# exit status and the line it says, for each case.
#
# usage: windows_command_line_check.sh WINE_RUN BUILD_DIR HEAD_UNIT_EXE SCRIPT
set -uo pipefail
wine_run=$1
build_dir=$2
program=$3
script=$4
failures=0

# check STATUS TEXT ARGS...: head-unit with ARGS ends with STATUS and says TEXT.
check() {
    local status=$1 text=$2
    shift 2
    local output got=0
    output=$("$wine_run" "$build_dir" "$program" "$@" 2>&1) || got=$?
    if [[ "$got" -ne "$status" ]] || ! grep -qF -- "$text" <<<"$output"; then
        echo "head-unit $*: exit $got, not $status with \"$text\"; it said:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "head-unit $*: exit $got, \"$text\""
    fi
}

check 0 "usage: head-unit --script FILE|-" --help
check 2 "the Windows head unit has only its scripted face: give --script FILE"
check 2 "head-unit: --library is not for the Windows head unit" --script "$script" --library /music
check 2 "head-unit: unknown option --bogus (see head-unit --help)" --bogus
check 2 "head-unit: cannot read the script /no/such/script" --script /no/such/script
# No board behind COM5: (the tests that map it hold the same lock as this one).
rm -f "$build_dir/wineprefix/dosdevices/com5"
check 3 "head-unit: there is no COM5:" --script "$script"
exit $((failures > 0))
