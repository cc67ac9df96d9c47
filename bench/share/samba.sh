#!/usr/bin/env bash
# A Samba share on this machine's loopback, reached through the FUSE client
# smbnetfs as another PC reaches a school's file server, for the benchmarks
# and for trying several PCs on one share (one mount a PC).
#
#   bash bench/share/samba.sh start [mounts]   installs what is missing, serves
#                                              the share and mounts it (default 1)
#   bash bench/share/samba.sh stop             unmounts and stops the server
#
# The folder of mount n is printed; for example
#   TAVRINO_BENCH_DIR=$(bash bench/share/samba.sh start | head -1) build-bench/bench/bench_datafiles
# smbnetfs speaks SMB1 only, so the server allows it on loopback.
set -euo pipefail

root=${TAVRINO_SHARE_ROOT:-/tmp/tavrino-samba}
mode=${1:-start}
mounts=${2:-1}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

stop() {
    for m in "$root"/mnt*; do
        [ -d "$m" ] || continue
        fusermount3 -u "$m" 2>/dev/null || fusermount -u "$m" 2>/dev/null || $sudo umount "$m" 2>/dev/null || true
    done
    [ -f "$root/state/smbd.pid" ] && $sudo kill "$(cat "$root/state/smbd.pid")" 2>/dev/null || true
}

case "$mode" in
stop)
    stop
    ;;
start)
    missing=()
    for p in samba smbnetfs; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        $sudo apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
    fi
    stop
    mkdir -p "$root/share" "$root/state"
    chmod 777 "$root/share"
    cat > "$root/smb.conf" <<CONF
[global]
   server role = standalone server
   interfaces = lo
   bind interfaces only = yes
   server min protocol = NT1
   map to guest = Bad User
   guest account = $(id -un)
   pid directory = $root/state
   lock directory = $root/state
   state directory = $root/state
   cache directory = $root/state
   private dir = $root/state
   log file = $root/state/log.%m
   load printers = no
   disable spoolss = yes
[share]
   path = $root/share
   read only = no
   guest ok = yes
   force user = $(id -un)
CONF
    $sudo smbd -D -s "$root/smb.conf"
    mkdir -p "$HOME/.smb"
    printf '[global]\n   client min protocol = NT1\n   client max protocol = NT1\n' > "$HOME/.smb/smb.conf"
    printf 'auth "guest" ""\n' > "$HOME/.smb/smbnetfs.conf"
    chmod 600 "$HOME/.smb/smbnetfs.conf"
    for n in $(seq 1 "$mounts"); do
        mkdir -p "$root/mnt$n"
        smbnetfs "$root/mnt$n"
    done
    for n in $(seq 1 "$mounts"); do
        for _ in $(seq 50); do
            [ -d "$root/mnt$n/127.0.0.1/share" ] && break
            sleep 0.1
        done
        echo "$root/mnt$n/127.0.0.1/share"
    done
    ;;
*)
    echo "usage: $0 start [mounts] | stop" >&2
    exit 2
    ;;
esac
