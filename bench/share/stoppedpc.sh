#!/usr/bin/env bash
# What PCs on the share meet after one of them stopped in a save, tried with
# real processes through the mounts of samba.sh (one mount a PC): run
#   bash bench/share/samba.sh start 3 && bash bench/share/stoppedpc.sh [build folder]
# Each case prints how long the other PCs took and what the files hold.
set -uo pipefail

build=${1:-build}
pc=$build/tests/tvr_otherpc
root=${TAVRINO_SHARE_ROOT:-/tmp/tavrino-samba}
server=$root/share
mount() { echo "$root/mnt$1/127.0.0.1/share"; }
twelve="m1.dat m2.dat m3.dat m4.dat m5.dat m6.dat m7.dat m8.dat m9.dat m10.dat m11.dat m12.dat"

fresh() {
    rm -rf "$server/s"; mkdir -p "$server/s"; chmod 777 "$server/s"
    for f in "$@"; do echo old > "$server/s/$f"; done
}
on() { local m; m=$(mount "$1"); shift; for f in "$@"; do printf '%s ' "$m/s/$f"; done; }
holds() { for f in "$@"; do printf '%s|' "$(cat "$server/s/$f")"; done; echo; }
since() { echo "$(date +%s.%N) - $1" | bc; }
# PC 1 is switched off after $1 renames of its save of the other files.
switchedOff() {
    local n=$1; shift
    (TVR_HOST=pc1 TVR_KILL_AFTER=$n "$pc" save 0 $(on 1 "$@"); true) 2>/dev/null
}
# The share stamps a file's time once the handles of an ended process are closed.
oldLocks() { sleep 3; touch -d '2 hours ago' "$server"/s/*.lock; }

echo "1. PC 1 switched off after 4 of its 12 renames, its locks two hours old: PC 2 starts"
fresh $twelve; switchedOff 4 $twelve; oldLocks
t=$(date +%s.%N); said=$(TVR_HOST=pc2 "$pc" start "$(mount 2)/s")
echo "   took $(since "$t") s, said: ${said:-nothing}"; echo -n "   files: "; holds $twelve

echo "2. The same: PC 2 saves the twelve files"
fresh $twelve; switchedOff 4 $twelve; oldLocks
t=$(date +%s.%N); TVR_HOST=pc2 "$pc" save 0 $(on 2 $twelve); code=$?
echo "   exit $code after $(since "$t") s"; echo -n "   files: "; holds $twelve

echo "3. PC 1 switched off in two saves, its locks two hours old: PCs 2 and 3 start together"
fresh a.dat b.dat $twelve; switchedOff 1 a.dat b.dat; switchedOff 6 $twelve; oldLocks
t=$(date +%s.%N)
for n in 2 3; do
    (said=$(TVR_HOST=pc$n "$pc" start "$(mount $n)/s"); echo "   PC $n took $(since "$t") s, said: ${said:-nothing}") &
done
wait
echo -n "   files: "; holds a.dat b.dat $twelve

echo "4. PC 1 switched off in its twelve-file save a moment ago: PC 2 starts"
fresh $twelve; switchedOff 6 $twelve
t=$(date +%s.%N); said=$(TVR_HOST=pc2 "$pc" start "$(mount 2)/s")
echo "   took $(since "$t") s, said: ${said:0:60}..."; echo -n "   files: "; holds $twelve

echo "5. Power cut: PC 1 switched off after 6 of its 12 renames; PCs 2 and 3 start at once, PC 1 a second later (six rounds)"
for round in 1 2 3 4 5 6; do
    fresh $twelve; switchedOff 6 $twelve
    t=$(date +%s.%N)
    for n in 2 3; do
        (said=$(TVR_HOST=pc$n "$pc" start "$(mount $n)/s"); echo "   round $round: PC $n took $(since "$t") s, said: ${said:0:40}") &
    done
    sleep 1
    (said=$(TVR_HOST=pc1 "$pc" start "$(mount 1)/s"); echo "   round $round: PC 1 took $(since "$t") s, said: ${said:0:40}") &
    wait
    echo -n "   round $round: files: "; holds $twelve
done
