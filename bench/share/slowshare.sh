#!/usr/bin/env bash
# What PCs meet after one of them was switched off in its write-back of
# twelve files, tried with real processes (tests/tvr_otherpc) on a folder of
# this machine where each file call of a PC is slowed as over a slow or busy
# network (the tests' libtvr_slowfiles.so): run
#   bash bench/share/slowshare.sh [build folder] [milliseconds a call ...]
# SLOW_FDS=0 slows only the calls that name a path (not those on a file
# already open); WAIT sets the longest wait of a lock in milliseconds for the
# cases on the slowed PC (default 60000). Each case prints how long the PCs
# took, what they said and what the files hold.
set -uo pipefail

build=${1:-build}
shift || true
speeds=${*:-50 200}
pc=$build/tests/tvr_otherpc
slow=$(cd "$build/tests" && pwd)/libtvr_slowfiles.so
wait=${WAIT:-60000}
root=$(mktemp -d /tmp/tavrino-slow.XXXXXX)
trap 'rm -rf "$root"' EXIT
twelve="m1.dat m2.dat m3.dat m4.dat m5.dat m6.dat m7.dat m8.dat m9.dat m10.dat m11.dat m12.dat"

fresh() { rm -rf "$root/s"; mkdir -p "$root/s"; for f in $twelve; do echo old > "$root/s/$f"; done; }
paths() { for f in $twelve; do printf '%s ' "$root/s/$f"; done; }
holds() { for f in $twelve; do printf '%s|' "$(cat "$root/s/$f")"; done; echo; }
since() { echo "$(date +%s.%N) - $1" | bc; }
# PC 1 is switched off after $1 of the twelve renames of its write-back.
switchedOff() { (TVR_HOST=pc1 TVR_KILL_AFTER=$1 "$pc" save 0 $(paths); true) >/dev/null 2>&1; }
# Runs tvr_otherpc as PC $1 with each file call $2 ms slower.
slowed() {
    local host=$1 ms=$2; shift 2
    TVR_HOST=$host LD_PRELOAD=$slow TVR_SLOW_DIR=$root TVR_SLOW_MS=$ms TVR_SLOW_FDS=${SLOW_FDS:-1} "$@"
}

for ms in $speeds; do
    echo "1. $ms ms a call: PC 1 switched off after 4 of its 12 renames, its locks two hours old: PC 2 starts"
    fresh; switchedOff 4; touch -d '2 hours ago' "$root"/s/*.lock
    t=$(date +%s.%N); said=$(TVR_LOCK_TIMING="30 $wait" slowed pc2 "$ms" "$pc" start "$root/s")
    echo "   took $(since "$t") s, said: ${said:-nothing}"; echo -n "   files: "; holds

    echo "2. $ms ms a call: the same, PC 2 saves the twelve files"
    fresh; switchedOff 4; touch -d '2 hours ago' "$root"/s/*.lock
    t=$(date +%s.%N); TVR_LOCK_TIMING="30 $wait" slowed pc2 "$ms" "$pc" save 0 $(paths) >/dev/null; code=$?
    echo "   exit $code after $(since "$t") s"; echo -n "   files: "; holds
done

echo "3. Power cut: PC 1 switched off after 6 of its 12 renames; PCs 2 and 3 start at once, PC 1 a second later"
echo "   with each file call 5 ms slower (default timing; five rounds)"
for round in 1 2 3 4 5; do
    fresh; switchedOff 6
    t=$(date +%s.%N)
    for n in 2 3; do
        (said=$(TVR_HOST=pc$n "$pc" start "$root/s"); echo "   round $round: PC $n took $(since "$t") s, said: ${said:0:40}") &
    done
    sleep 1
    (said=$(slowed pc1 5 "$pc" start "$root/s"); echo "   round $round: PC 1 took $(since "$t") s, said: ${said:0:40}") &
    wait
    echo -n "   round $round: files: "; holds
done
