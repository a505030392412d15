#!/bin/sh
# What the program answers to its command line: the window without a display, bad options,
# and the exit codes of scripts read from standard input.
exe=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failures=0
check() {  # check WHAT EXPECTED_RC ACTUAL_RC [OUTPUT PATTERN]
    if [ "$2" != "$3" ]; then
        echo "command_line: $1: exit $3, expected $2"
        failures=$((failures + 1))
    elif [ -n "$5" ] && ! printf '%s\n' "$4" | grep -q -- "$5"; then
        echo "command_line: $1: output does not say \"$5\":"
        printf '%s\n' "$4"
        failures=$((failures + 1))
    fi
}

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --data-dir data 2>&1)
check "no display" 1 $? "$out" \
    "^clubroom: no display available (DISPLAY/WAYLAND_DISPLAY not set); use --headless --script FILE to run without a window$"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "command_line: no display: more than one line"; failures=$((failures + 1)); }

out=$("$exe" --window 12 2>&1)
check "bad window size" 2 $? "$out" "WIDTHxHEIGHT"
out=$("$exe" --renderer vulkan 2>&1)
check "unknown renderer" 2 $? "$out" "takes software or gl"
out=$(printf 'wait 1\n' | "$exe" --headless --renderer gl --script - 2>&1)
check "renderer in a headless run" 2 $? "$out" "belong to the window"
out=$("$exe" --headless 2>&1)
check "headless without a script" 2 $? "$out" "needs --script"
out=$("$exe" --bogus 2>&1)
check "unknown option" 2 $? "$out" "unknown option"
out=$("$exe" --help 2>&1)
check "help" 0 $? "$out" "usage: clubroom"

run() { printf "$1" | "$exe" --headless --data-dir data --script - 2>/dev/null; }
out=$(run 'open test-scene\nexpect btnCount visible\ntap btnCount\n')
check "passing script" 0 $? "$out"
out=$(run 'open test-scene\n# comment\nexpect btnCount hidden\ntap btnCount\n')
check "failing script" 1 $? "$out" "^FAIL line 3: expect btnCount hidden: it is visible$"
out=$(run 'open test-scene\nbogus\n')
check "bad command" 2 $? "$out" "^ERROR line 2: unknown command"
out=$("$exe" --headless --data-dir data --script no-such-file.script 2>&1)
check "missing script" 2 $? "$out" "cannot read the script no-such-file.script"
out=$(printf 'get test_count\n' | "$exe" --headless --data-dir data --script - 2>/dev/null)
check "the save outlives the run" 0 $? "$out" "^test_count=1$"

[ "$failures" -eq 0 ] && echo "command_line: all passed"
[ "$failures" -eq 0 ]
