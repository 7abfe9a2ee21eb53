#!/usr/bin/env bash
# Starts a program as a user does, on a private X server under openbox, closes its main
# window with Alt+F4 and expects exit status 0: no crash while the windows are destroyed,
# no leak report in a sanitizer build.
#   closes_cleanly.sh PROGRAM TITLE
# Without Xvfb, openbox or xdotool the test is skipped (status 77), except under CI (the
# variable CI is set), where every peer is installed and their absence fails it.
set -u
program=$1
title=$2

unavailable() {
    if [[ -n ${CI:-} ]]; then
        echo "a real peer could not start under CI, where every peer is installed: $1"
        exit 1
    fi
    echo "skipped, a real peer could not start: $1"
    exit 77
}
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null ||
        unavailable "$tool is needed (scripts/setup installs xvfb, openbox and xdotool)"
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds, for at most $1 tenths of a second.
wait_until() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; ++i)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_until 100 test -s "$work/display" || unavailable "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The program starts once the window manager runs, as on a user's desktop.
wait_until 100 xdotool get_desktop >/dev/null 2>&1 ||
    unavailable "openbox did not start: $(tail -3 "$work/openbox.log")"

mkdir "$work/start"
(cd "$work/start" && QT_QPA_PLATFORM=xcb exec "$program") >"$work/program.log" 2>&1 &
app=$!
pids+=($app)

running() { kill -0 "$app" 2>/dev/null; }
window=
shown() { window=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null | head -1); [[ -n $window ]]; }
if ! wait_until 300 shown; then
    running || { echo "the program ended before showing its window:"; cat "$work/program.log"; exit 1; }
    echo "the program shows no window titled $title"
    exit 1
fi

# The window manager may not have taken the window yet: the key is typed again until the
# program ends.
closed() {
    running || return 0
    xdotool windowactivate "$window" key alt+F4 2>/dev/null
    return 1
}
if ! wait_until 300 closed; then
    echo "the program did not end after Alt+F4"
    exit 1
fi
wait "$app"
status=$?
if [[ $status -ne 0 ]]; then
    echo "the program ended with status $status:"
    cat "$work/program.log"
    exit 1
fi
echo "the program ended with status 0"
