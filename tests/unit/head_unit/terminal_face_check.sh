#!/usr/bin/env bash
# The head unit's terminal face in a real terminal: tmux runs it on a private server and the
# check reads the pane as a user would see it.
#  - 120x40: the root list of 21 rows (one request of the layer; names in several scripts), the
#    texts a line each and the newest log entries below, g shows the playing item with its
#    mark, ? shows the keys and q takes them back, l the log with its time stamps and Esc takes
#    it back, an unknown key says "? for help", q ends with status 0.
#  - 40x10: the rows fit with the cursor row and the keys' line in view, the help fits, Down
#    across the page's edge turns the page, Right opens a folder and Left goes back, End shows
#    the last page, j and k move, a larger terminal gets more rows with the item under the
#    cursor kept, and Ctrl-C ends with status 0.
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

capture() {
    tmux capture-pane -p -t face >"$pane_file" 2>/dev/null || true
}

# wait_for TEXT SECONDS: until the pane shows TEXT.
wait_for() {
    local text="$1" tenths=$(($2 * 10))
    while ((tenths-- > 0)); do
        capture
        if grep -qF -- "$text" "$pane_file"; then
            return 0
        fi
        sleep 0.1
    done
    fail "\"$text\" did not appear within $2 s"
}

# line_is N TEXT: line N (1-based) of the pane begins with TEXT.
line_is() {
    capture
    local line
    line="$(sed -n "${1}p" "$pane_file")"
    [[ "$line" == "$2"* ]] || fail "line $1 is \"$line\", not \"$2...\""
}

# wait_for_exit: the program ended with status 0.
wait_for_exit() {
    for _ in $(seq 1 300); do
        [[ -s "$status_file" ]] && break
        sleep 0.1
    done
    [[ -s "$status_file" ]] || fail "the program did not end within 30 s"
    local status
    status="$(cat "$status_file")"
    [[ "$status" == "0" ]] || fail "the program ended with status $status"
}

start() {
    : >"$status_file"
    tmux new-session -d -s face -x "$1" -y "$2" \
        "env LANG=C.UTF-8 '$head_unit'; echo \$? >'$status_file'"
}

# ---- 120 x 40 ----------------------------------------------------------------------------
start 120 40
wait_for ">   1   Zoë Ångström/" 60
line_is 1 "Zoë's iPod"
wait_for "page 1/2" 5
line_is 22 "   21   Videos/"
wait_for "東京エコー/" 10
wait_for "서울 나이트/" 10
wait_for "? help  l log  q quit" 5
wait_for "Title:  Welcome — Bienvenue — ようこそ" 10
wait_for "Log (l for all of it)" 5

# The iPod starts on the root's first file: g shows its page, with the cursor on it.
tmux send-keys -t face g
wait_for ">  24 ♪ Welcome — Bienvenue — ようこそ" 60

tmux send-keys -t face '?'
wait_for "Keys (any key goes back)" 10
wait_for "Backspace, Left, Esc" 5
tmux send-keys -t face q
wait_for ">  24 ♪ Welcome" 10

tmux send-keys -t face l
wait_for "Log, newest last" 10
wait_for "LIST_READY(26)" 5
capture
grep -qE '^  [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}  LIST_READY\(26\)' "$pane_file" \
    || fail "the log's entries have no time stamps"
tmux send-keys -t face Up Up PPage Home End
tmux send-keys -t face Escape
wait_for ">  24 ♪ Welcome" 10

tmux send-keys -t face x
wait_for "? for help" 10

tmux send-keys -t face q
wait_for_exit
tmux kill-server >/dev/null 2>&1 || true

# ---- 40 x 10 -----------------------------------------------------------------------------
start 40 10
wait_for ">   1   Zoë Ångström/" 60
line_is 1 "Zoë's iPod"
wait_for "page 1/5" 5
line_is 2 ">   1   Zoë Ångström/"
line_is 7 "    6   林中鸟乐队/"
line_is 10 "ready"
wait_for "? help  l log  q quit" 5

tmux send-keys -t face '?'
wait_for "q, Ctrl-C quit" 10
wait_for "Keys (any key goes back)" 5
tmux send-keys -t face x
wait_for ">   1   Zoë Ångström/" 10

for _ in 1 2 3 4 5 6; do
    tmux send-keys -t face Down
done
wait_for "page 2/5" 20
wait_for ">   7   서울 나이트/" 10

# k and j move the cursor; Right opens the folder under it, Left goes back onto it.
tmux send-keys -t face k
wait_for ">   6   林中鸟乐队/" 10
tmux send-keys -t face j
wait_for ">   7   서울 나이트/" 10
tmux send-keys -t face Right
wait_for "서울 나이트" 20
wait_for "page 1/1" 20
tmux send-keys -t face Left
wait_for ">   7   서울 나이트/" 20

# End: the last page.
tmux send-keys -t face End
wait_for "page 5/5" 20
wait_for "  25   A Remarkably Long" 10
tmux send-keys -t face Home
wait_for "page 1/5" 20

# A taller terminal: more rows, the item under the cursor still under it.
tmux send-keys -t face Down Down Down Down Down Down
wait_for ">   7   서울 나이트/" 10
tmux resize-window -t face -x 80 -y 24
wait_for "page 1/2" 20
wait_for ">   7   서울 나이트/" 10
wait_for "   18   Café Noir/" 10

tmux send-keys -t face C-c
wait_for_exit
echo "terminal face: list, texts and log pane, playing mark, help, log, keys, 40x10, paging," \
    "resizing, q and Ctrl-C all fine"
