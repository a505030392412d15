#!/bin/sh
# Starts the game in a window on a virtual X server, lets it run for a few seconds and closes
# it the way a desktop does (SDL turns SIGTERM into a quit event). It must exit cleanly and
# must have presented frames.
exe=$1
work=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "window: skipped: xvfb-run is not installed (scripts/setup installs xvfb and xauth)"
    exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
xvfb-run -a -s "-screen 0 800x1000x24" sh -c '
    "$0" --data-dir data > window.log 2>&1 &
    pid=$!
    sleep 4
    kill -TERM $pid
    wait $pid
' "$exe"
rc=$?
cat window.log
if [ $rc -ne 0 ]; then
    echo "window: exit $rc, expected 0"
    exit 1
fi
if ! grep -q "first frame presented" window.log; then
    echo "window: no frame was presented"
    exit 1
fi
[ -f data/save.sqlite ] || { echo "window: no save in the data folder"; exit 1; }
echo "window: ran and closed cleanly"
