#!/usr/bin/env bash
# The executable against a hostile command line and data folder: every fault gets a clear message and
# an honest exit status, and the player's progress survives. Usage: cli_test.sh path/to/quorvel
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS PATTERN -- COMMAND...: the command's status and a line of its output.
expect() {
    local status="$1" pattern="$2"
    shift 3
    local out code
    out=$(timeout 60 "$@" 2>&1)
    code=$?
    if [[ $code -ne $status ]] || ! grep -q -- "$pattern" <<<"$out"; then
        echo "FAILED: $* -> status $code (wanted $status), output:"
        echo "$out" | tail -5
        failures=$((failures + 1))
    fi
}

# Out-of-range options are errors that name the option.
expect 2 "'--challenge' needs a stage from 1 to" -- "$game" --headless --data-dir "$work/a" --challenge 99
expect 2 "'--data-dir' needs a folder" -- "$game" --headless --data-dir ""
expect 2 "'--data-dir' needs a folder" -- "$game" --headless --data-dir=
expect 2 "'--soundtrack' needs a file" -- "$game" --headless --soundtrack ""

# A second game on a data folder: a clear message and status 3, or a run without saving when asked.
data="$work/busy"
expect 0 "finished: won" -- "$game" --headless --quiet --data-dir "$data"
saved=$(md5sum <"$data/quorvel_save.dat")
expect 3 "already running on the data folder" -- flock "$data/quorvel.lock" "$game" --headless --quiet --data-dir "$data"
expect 0 "finished: won" -- flock "$data/quorvel.lock" "$game" --headless --quiet --data-dir "$data" --no-save
[[ $(md5sum <"$data/quorvel_save.dat") == "$saved" ]] || { echo "FAILED: a run without saving wrote"; failures=$((failures + 1)); }

# A FIFO in place of the save file and the preferences: no hang, kept aside, progress saved again.
data="$work/fifo"
mkdir -p "$data"
mkfifo "$data/quorvel_save.dat" "$data/prefs.json"
expect 0 "kept as .*unreadable" -- "$game" --headless --data-dir "$data"
[[ -p $(ls "$data"/quorvel_save.dat.unreadable-* | head -1) && -f $data/quorvel_save.dat ]] ||
    { echo "FAILED: the FIFO was not kept aside"; failures=$((failures + 1)); }

# A full disk (a file-size limit): an error and status 1, never a kill by the signal.
data="$work/full"
expect 1 "progress could not be saved" -- bash -c "ulimit -f 1; exec '$game' --headless --quiet --data-dir '$data'"
expect 1 "the soundtrack is not whole" -- bash -c "ulimit -f 8; exec '$game' --headless --quiet --data-dir '$data' --no-save --soundtrack '$work/run.wav'"

if [[ $failures -ne 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
