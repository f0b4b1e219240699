#!/bin/bash
# Runs first-page, the worked example (examples/first_page), against the board simulator
# serving a small library made here, and checks what it shows: the iPod's name and the first
# page of the library's top folder, row by row.
#
# usage: first_page_check.sh BOARD_SIM [--launcher LAUNCHER DOSDEVICES] -- COMMAND...
# Linux: the simulator runs on a pseudo-terminal, named to COMMAND in QV_SERIAL_COM5.
# --launcher: the board launcher (e2e-board-launcher) starts the simulator, maps its terminal
# to Wine's com5 (the link DOSDEVICES/com5) and runs COMMAND, which runs the Windows program
# under Wine in that prefix.
set -euo pipefail

board_sim=$1
shift
launcher=""
if [[ "${1:-}" == "--launcher" ]]; then
    launcher=$2
    dosdevices=$3
    shift 3
fi
if [[ "${1:-}" != "--" || $# -lt 2 ]]; then
    echo "usage: first_page_check.sh BOARD_SIM [--launcher LAUNCHER DOSDEVICES] -- COMMAND..." >&2
    exit 2
fi
shift

work=$(mktemp -d)
board_pid=""
cleanup() {
    [[ -n "$board_pid" ]] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The library: six folders (one of them without a playable file) and four files at the top,
# named in several scripts and one character outside the basic plane. The simulator sorts them
# by name, folders first: the first page of eight rows holds the folders and two files.
library="$work/Desk iPod"
for folder in "Alpha" "Beta Ölfeld" "Delta 𝄞" "Epsilon" "Gamma 月光"; do
    mkdir -p "$library/$folder"
    : >"$library/$folder/Track.mp3"
done
mkdir -p "$library/Zeta"
: >"$library/Zeta/notes.txt"
for file in "01 Año nuevo.mp3" "02 Żółw.m4a" "03 Intro.flac" "04 Film.mp4"; do
    : >"$library/$file"
done
expected="the iPod's name: Desk iPod
the top folder: 10 items, rows 1 to 8
   1  folder  Alpha
   2  folder  Beta Ölfeld
   3  folder  Delta 𝄞
   4  folder  Epsilon
   5  folder  Gamma 月光
   6  folder  Zeta
   7  file    01 Año nuevo
   8  file    02 Żółw"

output="$work/output"
status=0
if [[ -z "$launcher" ]]; then
    "$board_sim" --pty --library "$library" >"$work/board" 2>"$work/board-errors" &
    board_pid=$!
    for _ in $(seq 100); do
        grep -q '^PTY ' "$work/board" 2>/dev/null && break
        sleep 0.1
    done
    terminal=$(awk '/^PTY /{print $2; exit}' "$work/board")
    [[ -n "$terminal" ]] || { echo "the simulator named no terminal:" >&2; cat "$work/board-errors" >&2; exit 1; }
    QV_SERIAL_COM5="$terminal" "$@" >"$output" || status=$?
else
    "$launcher" "$board_sim" "$dosdevices" --board com5 --library "$library" -- "$@" >"$output" \
        || status=$?
fi
cat "$output"
[[ "$status" -eq 0 ]] || { echo "first_page_check: the program ended with $status" >&2; exit 1; }
# What the example shows, without the lines that come in any order (the info bar's).
shown=$(tr -d '\r' <"$output" | grep -E "^(the iPod's name|the top folder|  +[0-9]+  )")
if [[ "$shown" != "$expected" ]]; then
    echo "first_page_check: the page differs from the library's:" >&2
    diff <(echo "$expected") <(echo "$shown") >&2 || true
    exit 1
fi
echo "first_page_check: the iPod's name and the top folder's first page, as the library has them"
