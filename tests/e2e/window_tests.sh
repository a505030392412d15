#!/bin/sh
# Runs the backend tests that need a real window on a virtual X server.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "window_tests: skipped: xvfb-run is not installed (scripts/setup installs xvfb and xauth)"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 800x1000x24" "$1" --gtest_filter='*SdlWindowTest*'
