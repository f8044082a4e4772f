#!/usr/bin/env bash
# Runs a command in a clean clone of this repository's HEAD on a fresh Debian,
# as a newcomer's machine is: a minbase root, no locale, nothing installed but
# what the README says to install by hand first (make and git).
#
#   scripts/fresh-debian.sh bookworm|trixie -- COMMAND...
#   scripts/fresh-debian.sh trixie -- make test
#
# Run as root. The suite's root is made once by debootstrap, from the Debian
# mirror this machine's apt sources name, into
# ${PELLIMORAN_CACHE:-~/.cache/pellimoran}/debian-SUITE-minbase (remove that
# folder to make it again). Each run works in a copy of it with proc, sys, a
# /dev of its own and a tmpfs on /tmp, runs COMMAND as root in the clone, and
# exits with COMMAND's status. Whatever ends the run, every process started in
# the copy is ended, everything mounted in it is unmounted and the copy is
# removed. Only uncommitted work is left out: commit first.
set -euo pipefail
# Read whole before it starts: a checkout during a run cannot change it.
{

usage() {
  echo "usage: $0 bookworm|trixie -- COMMAND..." >&2
  exit 2
}
if [ $# -lt 3 ] || [ "$2" != "--" ]; then usage; fi
suite=$1
shift 2
case "$suite" in bookworm | trixie) ;; *) usage ;; esac
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: run it as root (it uses debootstrap, mount and chroot)" >&2
  exit 2
fi
for tool in debootstrap git chroot setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing (apt-get install debootstrap git)" >&2
    exit 2
  fi
done

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
head=$(git -C "$repo" rev-parse HEAD)
branch=$(git -C "$repo" symbolic-ref -q --short HEAD || true)
cache=$(realpath -m "${PELLIMORAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellimoran}")
base="$cache/debian-$suite-minbase"
runs="$cache/runs"
if [ "$cache" = / ]; then
  echo "$0: the cache folder cannot be /" >&2
  exit 2
fi

say() { echo "fresh-debian: $*" >&2; }
clock=$(date +%s)
lap() { # $took: the time since the last lap
  local now
  now=$(date +%s)
  took="$((now - clock)) s"
  clock=$now
}

# The URIs of this machine's binary apt sources: deb822 files, then one-line ones.
apt_uris() {
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'function flush() { if (deb) for (j = 1; j <= n; j++) print u[j]; deb = 0; n = 0 }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
         tolower($1) == "uris:" { for (i = 2; i <= NF; i++) u[++n] = $i }
         END { flush() }'
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ } print $i }'
}

# The first of them that ends in /NAME, or Debian's own.
apt_uri() {
  local uri
  uri=$(apt_uris | grep -E "/$1/?\$" | head -n 1 || true)
  echo "${uri:-http://deb.debian.org/$1}"
}

# --- Leaving: every folder this run made is listed in $ours. -------------------

ours=()
pgid=

# Is the path one of the folders this script makes?
is_ours() {
  case "$1" in
    "$runs"/run.* | "$base".partial.*) [[ "$1" != *..* ]] ;;
    *) return 1 ;;
  esac
}

# The mount points at or under a folder, deepest first.
mounts_under() {
  local dir=$1 point
  awk '{ print $5 }' /proc/self/mountinfo | while read -r point; do
    point=$(printf '%b' "$point")
    if [ "$point" = "$dir" ] || [[ "$point" == "$dir"/* ]]; then echo "$point"; fi
  done | sort -r
}

# Ends every process whose root is in the folder, by its id.
end_processes_in() {
  local dir=$1 signal pids
  for signal in TERM TERM TERM KILL KILL; do
    pids=$(find /proc -mindepth 2 -maxdepth 2 -name root \( -lname "$dir" -o -lname "$dir/*" \) \
      -printf '%h\n' 2>/dev/null | sed 's|^/proc/||')
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086 # one id a word
    kill -s "$signal" $pids 2>/dev/null || true
    sleep 1
  done
}

# Unmounts everything under the folder, then removes it, staying on its own
# file system; never when something is still mounted there.
remove_folder() {
  local dir=$1 point
  is_ours "$dir" || {
    say "not removing $dir: not a folder of this script"
    return 1
  }
  [ -d "$dir" ] || return 0
  end_processes_in "$dir"
  mounts_under "$dir" | while read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done
  if [ -n "$(mounts_under "$dir")" ]; then
    say "not removing $dir: still mounted: $(mounts_under "$dir" | tr '\n' ' ')"
    return 1
  fi
  rm -rf --one-file-system -- "$dir"
}

leave() {
  local status=$? dir
  trap - EXIT HUP INT TERM
  trap '' HUP INT TERM
  if [ -n "$pgid" ]; then
    lap
    say "stopped after $took"
    kill -s TERM -- "-$pgid" 2>/dev/null || true
  fi
  for dir in "${ours[@]}"; do
    remove_folder "$dir" || status=1
  done
  lap
  [ ${#ours[@]} -eq 0 ] || say "cleaned up in $took"
  exit "$status"
}
trap leave EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in a session of its own and waits for it, so that a signal to
# this script is handled at once and the command's processes end with it.
# With --log FILE, the command's output goes to the file (a redirection of the
# call itself would hold for the traps too).
run() {
  local status=0
  if [ "$1" = --log ]; then
    setsid --wait "${@:3}" <&0 >>"$2" 2>&1 &
  else
    setsid --wait "$@" <&0 &
  fi
  pgid=$!
  wait "$pgid" || status=$?
  pgid=
  return "$status"
}

# Folders left by runs that were killed outright (their script is gone).
mkdir -p "$runs"
for dir in "$runs"/run.* "$base".partial.*; do
  [ -d "$dir" ] || continue
  pid=${dir##*/}
  pid=${pid#*run.}
  pid=${pid#*.partial.}
  pid=${pid%%.*}
  if [[ "$pid" =~ ^[0-9]+$ ]] && ! kill -0 "$pid" 2>/dev/null; then
    say "removing $dir, left by a run that was killed"
    remove_folder "$dir" || true
  fi
done

# --- The suite's root, made once. ----------------------------------------------

if [ ! -f "$base/.complete" ]; then
  url=$(apt_uri debian)
  say "making the $suite root from $url into $base"
  partial=$(mktemp -d "$base.partial.$$.XXXXXX")
  chmod 755 "$partial"
  ours+=("$partial")
  log="$cache/debootstrap-$suite.log"
  : >"$log"
  run --log "$log" debootstrap --variant=minbase "$suite" "$partial" "$url" || {
    status=$?
    tail -n 20 "$log" >&2
    exit "$status"
  }
  # A fresh install also follows its suite's updates and security fixes.
  cat >"$partial/etc/apt/sources.list" <<EOF
deb $url $suite main
deb $url $suite-updates main
deb $(apt_uri debian-security) $suite-security main
EOF
  date -u +%FT%TZ >"$partial/.complete"
  # In place only when whole; another run may have put one there first.
  if mv -T "$partial" "$base" 2>/dev/null; then
    ours=()
  elif [ ! -f "$base/.complete" ]; then
    say "$base is in the way and is not a whole root: remove it"
    exit 1
  fi
  lap
  say "made the $suite root in $took"
fi

# --- This run's machine. -------------------------------------------------------

run_dir=$(mktemp -d "$runs/run.$$.XXXXXX")
ours+=("$run_dir")
root="$run_dir/root"
mkdir "$root"
cp -a --reflink=auto "$base/." "$root/"
rm -f "$root/.complete"
lap
say "copied the $suite root ($(du -sh "$root" | cut -f1), cp -a --reflink=auto) in $took"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
  IFS=: read -r name major minor <<<"$node"
  mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"

# As root in the new machine, with nothing of this one's environment.
in_root() {
  local env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root)
  [ -n "${TERM:-}" ] && env+=("TERM=$TERM")
  [ -n "${CI:-}" ] && env+=("CI=$CI")
  run ${log:+--log "$log"} chroot "$root" /usr/bin/env -i "${env[@]}" "$@"
}

# What the README says to install by hand.
log="$run_dir/apt.log"
in_root sh -c 'apt-get update && apt-get install -y make git' || {
  status=$?
  cat "$log" >&2
  exit "$status"
}
log=
lap
say "installed make and git in $took"

git clone --quiet --no-hardlinks "$repo" "$root/root/pellimoran"
git -C "$root/root/pellimoran" checkout --quiet ${branch:+-B "$branch"} "$head"
lap
say "cloned ${branch:-HEAD} at ${head:0:12} in $took"

status=0
in_root sh -c 'cd /root/pellimoran && exec "$@"' sh "$@" || status=$?
lap
say "'$*' exited with $status in $took"
exit "$status"
}
