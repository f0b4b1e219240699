#!/usr/bin/env bash
# The head unit's terminal face in a real terminal: tmux runs it on a private server; the check
# waits for the root list (names in several scripts), asks for the playing item and waits for
# the playing mark, then quits with q and expects the program to end with status 0.
#
# usage: terminal_face_check.sh TMUX HEAD_UNIT
set -euo pipefail

tmux_program="$1"
head_unit="$2"
socket="qv-head-unit-check-$$"
status_file="$(mktemp)"
pane_file="$(mktemp)"

tmux() {
    "$tmux_program" -L "$socket" -f /dev/null "$@"
}

cleanup() {
    tmux kill-server >/dev/null 2>&1 || true
    rm -f "$status_file" "$pane_file"
}
trap cleanup EXIT

fail() {
    echo "terminal face: $*" >&2
    echo "---- pane ----" >&2
    cat "$pane_file" >&2
    exit 1
}

# wait_for TEXT SECONDS: until the pane shows TEXT.
wait_for() {
    local text="$1" tenths=$(($2 * 10))
    while ((tenths-- > 0)); do
        tmux capture-pane -p -t face >"$pane_file" 2>/dev/null || true
        if grep -qF -- "$text" "$pane_file"; then
            return 0
        fi
        sleep 0.1
    done
    fail "\"$text\" did not appear within $2 s"
}

tmux new-session -d -s face -x 120 -y 40 \
    "env LANG=C.UTF-8 '$head_unit'; echo \$? >'$status_file'"

wait_for "Folder: Zoë's iPod" 60
wait_for ">   1  Zoë Ångström/" 10
wait_for "東京エコー/" 10
wait_for "서울 나이트/" 10

# The iPod starts on the root's first file: g shows its page, with the cursor on it.
tmux send-keys -t face g
wait_for ">  24  Welcome — Bienvenue — ようこそ  [playing]" 60

tmux send-keys -t face q
for _ in $(seq 1 300); do
    [[ -s "$status_file" ]] && break
    sleep 0.1
done
[[ -s "$status_file" ]] || fail "q did not end the program within 30 s"
status="$(cat "$status_file")"
[[ "$status" == "0" ]] || fail "the program ended with status $status"
echo "terminal face: list, playing mark and q all fine"
