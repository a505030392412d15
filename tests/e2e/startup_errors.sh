#!/bin/sh
# The program stops at start with the real reason, on one line of the terminal, when its content
# is missing or incomplete or its save folder takes no file (as another user when run as root,
# since root writes anywhere). Exit code 2 is a set-up failure of a headless run.
exe=$1
resources=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: > empty.script
failures=0
check() {  # check WHAT OUTPUT RC PATTERN
    if [ "$3" != 2 ]; then
        echo "startup_errors: $1: exit $3, expected 2"; failures=$((failures + 1))
    elif [ "$(printf '%s\n' "$2" | wc -l)" -ne 1 ] || ! printf '%s\n' "$2" | grep -q -- "$4"; then
        echo "startup_errors: $1: expected one line matching \"$4\", got:"; printf '%s\n' "$2"
        failures=$((failures + 1))
    fi
}

mkdir empty
out=$("$exe" --headless --resources empty --data-dir d1 --script empty.script 2>&1)
check "empty content" "$out" $? "^clubroom: the game's content is incomplete: [0-9]* files missing (gameInfos/Sounds.plist, "

cp -r "$resources" partial && rm partial/layouts/Loading.json
out=$("$exe" --headless --resources partial --data-dir d2 --script empty.script 2>&1)
check "no loading screen" "$out" $? "^clubroom: the game's content is incomplete: 1 file missing (layouts/Loading.json) in "

mkdir locked && chmod 555 locked
as_other=""
[ "$(id -u)" -eq 0 ] && as_other="setpriv --reuid=65534 --regid=65534 --clear-groups"
out=$($as_other "$exe" --headless --resources "$resources" --data-dir locked --script empty.script 2>&1)
check "read-only save folder" "$out" $? "^clubroom: cannot write in the save folder .*/locked: Permission denied$"

out=$("$exe" --headless --resources "$resources" --data-dir d3 --script empty.script 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "startup_errors: complete content: exit $rc"; printf '%s\n' "$out"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "startup_errors: all passed"
[ "$failures" -eq 0 ]
