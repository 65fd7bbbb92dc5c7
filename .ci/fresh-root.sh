#!/usr/bin/env bash
# A fresh minimal Debian 12 root, to try a command as a new machine runs it.
# Needs root (debootstrap, mounts, chroot).
#
#   .ci/fresh-root.sh create DIR
#       A new root in DIR: debootstrap --variant=minbase bookworm, from the
#       Debian mirror the host's apt sources name; its own sources.list names
#       bookworm, bookworm-updates and bookworm-security.
#   .ci/fresh-root.sh clone DIR
#       A git clone of this checkout's HEAD commit in DIR/root/quendar (only
#       what is committed).
#   .ci/fresh-root.sh run DIR [--bind HOSTPATH:INSIDEPATH]... [--env NAME=VALUE]... -- CMD [ARGS...]
#       CMD in DIR/root/quendar under chroot, with proc, sys and dev mounted,
#       the host's resolv.conf, each --bind, and only HOME, PATH, TERM and the
#       --env pairs in its environment. Exits with CMD's status. The mounts
#       live in a mount namespace of this run alone and are undone on every
#       way out; processes CMD leaves behind are ended.
#   .ci/fresh-root.sh destroy DIR
#       Ends processes still in the root, unmounts what is left below DIR and
#       removes it.
#
# Environment:
#   FRESH_ROOT_TARBALL=PATH   create unpacks PATH when it exists; otherwise it
#       bootstraps and then saves the new root there, so that one bootstrap
#       makes several roots.
#   FRESH_ROOT_APT_CACHE=DIR  run binds DIR (made if missing) at the root's
#       /var/cache/apt/archives: roots share downloaded packages, and each
#       still installs its own.
#
# By hand, from a checkout:
#   sudo .ci/fresh-root.sh create /tmp/r && sudo .ci/fresh-root.sh clone /tmp/r
#   sudo .ci/fresh-root.sh run /tmp/r -- bash tools/setup.sh test
#   sudo .ci/fresh-root.sh run /tmp/r -- bash          # a shell in the root
#   sudo .ci/fresh-root.sh destroy /tmp/r
set -euo pipefail

self=$(readlink -f "$0")
inside_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

die() {
  echo "fresh-root.sh: $*" >&2
  exit 1
}

usage() {
  cat >&2 <<EOF
usage: .ci/fresh-root.sh create DIR | clone DIR | destroy DIR
       .ci/fresh-root.sh run DIR [--bind HOSTPATH:INSIDEPATH]... [--env NAME=VALUE]... -- CMD [ARGS...]
(what each does: the comment at the top of $self)
EOF
  exit 2
}

# root_dir DIR: DIR as an absolute path without symlinks; never "/".
root_dir() {
  local dir
  [ -n "$1" ] || usage
  dir=$(realpath -m -- "$1")
  [ "$dir" != / ] || die "refusing to use / as a root"
  echo "$dir"
}

# --- create ---------------------------------------------------------------

# host_uris SUITE: the URIs of the host's apt sources for SUITE, in order:
# deb822 files in sources.list.d first, then one-line sources.list files.
host_uris() {
  local suite=$1 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
      function paragraph_end() {
        if (enabled != "no" && index(" " types " ", " deb ") && index(" " suites " ", " " suite " "))
          print uris
        types = uris = suites = ""; enabled = "yes"; key = ""
      }
      BEGIN { enabled = "yes" }
      /^#/ { next }
      /^[ \t]*$/ { paragraph_end(); next }
      /^[ \t]/ { if (key == "uris") uris = uris " " $0; next }   # a continuation line
      {
        key = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1)
        gsub(/[ \t]+/, " ", value)
        gsub(/^ | $/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { paragraph_end() }' "$f" | tr -s ' \t' '\n' | sed '/^$/d'
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI SUITE COMPONENT...
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2 }'
  done
}

# debian_uri SUITE: the first of the host's URIs for SUITE that is Debian's
# own archive by the Origin apt recorded for it (a third-party repository
# may use the same suite name); the first of all if apt recorded none.
debian_uri() {
  local suite=$1 uri lists release first=
  while read -r uri; do
    [ -n "$first" ] || first=$uri
    # apt's name for the file: the URI without its scheme, / as _.
    lists=$(echo "${uri%/}/dists/$suite/" | sed -e 's#^[a-z+]*://##' -e 's#/#_#g')
    for release in /var/lib/apt/lists/"$lists"*Release; do
      if [ -f "$release" ] && grep -q '^Origin: Debian$' "$release"; then
        echo "$uri"
        return
      fi
    done
  done < <(host_uris "$suite")
  [ -n "$first" ] && echo "$first"
}

cmd_create() {
  [ $# -eq 1 ] || usage
  local dir mirror security tarball=${FRESH_ROOT_TARBALL:-}
  dir=$(root_dir "$1")
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    die "$dir exists and is not empty"
  fi

  if [ -n "$tarball" ] && [ -f "$tarball" ]; then
    echo "fresh-root.sh: unpacking $tarball into $dir"
    mkdir -p "$dir"
    tar -xzf "$tarball" -C "$dir" --numeric-owner
    return
  fi

  if ! command -v debootstrap >/dev/null; then
    echo "fresh-root.sh: installing debootstrap on the host"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
  fi
  mirror=$(debian_uri bookworm) || die "the host's apt sources name no Debian mirror for bookworm"
  security=$(debian_uri bookworm-security) || security=${mirror%/}-security
  echo "fresh-root.sh: bootstrapping Debian 12 into $dir from $mirror"
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/debootstrap.XXXXXX.log")
  if ! debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "debootstrap failed; its whole output: $log"
  fi
  rm -f "$log"
  cat >"$dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
  # debootstrap leaves the packages it installed in apt's cache; a new
  # machine has none there.
  chroot "$dir" apt-get clean

  if [ -n "$tarball" ]; then
    echo "fresh-root.sh: saving the new root as $tarball"
    mkdir -p "$(dirname "$tarball")"
    tar -czf "$tarball.partial" -C "$dir" --numeric-owner --one-file-system .
    mv "$tarball.partial" "$tarball"
  fi
}

# --- clone ----------------------------------------------------------------

cmd_clone() {
  [ $# -eq 1 ] || usage
  local dir repo commit
  dir=$(root_dir "$1")
  [ -d "$dir/root" ] || die "$dir is no root; make one with: .ci/fresh-root.sh create $dir"
  [ ! -e "$dir/root/quendar" ] || die "$dir/root/quendar exists already"
  # The checkout may belong to the user who called sudo.
  repo=$(git -c safe.directory='*' -C "$(dirname "$self")" rev-parse --show-toplevel)
  commit=$(git -c safe.directory='*' -C "$repo" rev-parse HEAD)
  git -c safe.directory='*' clone --quiet --no-checkout "$repo" "$dir/root/quendar"
  git -C "$dir/root/quendar" checkout --quiet --detach "$commit"
  echo "fresh-root.sh: $dir/root/quendar at $(git -C "$dir/root/quendar" log -1 --format='%h %s')"
}

# --- run ------------------------------------------------------------------

# below_root DIR PATH: DIR/PATH with symlinks resolved, refused if that leaves
# DIR (an absolute symlink in the root would point into the host).
below_root() {
  local target
  target=$(realpath -m -- "$1/$2")
  case "$target" in
    "$1"/*) echo "$target" ;;
    *) die "$2 leads out of the root (a symlink?); name the real path" ;;
  esac
}

mounted=()      # mount points, in the order mounted

# mount_at TARGET MOUNT-ARGUMENTS...
mount_at() {
  local target=$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}

# end_processes: ends every process in this run's mount namespace but this
# script: CMD, and whatever it left running. TERM first, KILL after 10 s.
end_processes() {
  local signal p pids tries
  for signal in TERM KILL; do
    pids=()
    for p in /proc/[0-9]*; do
      p=${p#/proc/}
      [ "$p" != $$ ] && [ /proc/"$p"/ns/mnt -ef /proc/$$/ns/mnt ] 2>/dev/null && pids+=("$p")
    done
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -s "$signal" "${pids[@]}" 2>/dev/null || true
    for ((tries = 0; tries < 100; tries++)); do
      kill -0 "${pids[@]}" 2>/dev/null || return 0
      sleep 0.1
    done
  done
}

run_cleanup() {
  set +e
  end_processes
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" ||
      echo "fresh-root.sh: could not unmount ${mounted[i]}" >&2
  done
  mounted=()
}

cmd_run() {
  [ $# -ge 1 ] || usage
  local dir binds=() envs=() arguments=("$@")
  dir=$(root_dir "$1")
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind)
        [[ $# -ge 2 && "$2" == *:/* ]] || die "--bind wants HOSTPATH:INSIDEPATH (INSIDEPATH absolute)"
        [ -e "${2%%:*}" ] || die "--bind: no ${2%%:*} on the host"
        binds+=("$2")
        shift 2
        ;;
      --env)
        [[ $# -ge 2 && "$2" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]] || die "--env wants NAME=VALUE"
        envs+=("$2")
        shift 2
        ;;
      --) shift; break ;;
      *) usage ;;
    esac
  done
  [ $# -gt 0 ] || usage
  [ -x "$dir/usr/bin/env" ] || die "$dir is no root; make one with: .ci/fresh-root.sh create $dir"

  # First into a mount namespace of this run's own: no mount of it is ever
  # seen by the host, and all vanish with the run, even on SIGKILL. The
  # marker is this process's id, which unshare keeps as it execs.
  if [ "${FRESH_ROOT_NAMESPACE_OF:-}" != $$ ]; then
    FRESH_ROOT_NAMESPACE_OF=$$ exec unshare --mount --propagation private -- "$BASH" "$self" run "${arguments[@]}"
  fi
  unset FRESH_ROOT_NAMESPACE_OF

  trap run_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM

  mount_at "$dir/proc" -t proc proc
  mount_at "$dir/sys" -t sysfs sysfs
  mount_at "$dir/dev" --bind /dev
  # A pseudo-terminal instance and shared memory of the root's own.
  mount_at "$dir/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
  mount_at "$dir/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev shm
  if [ -n "${FRESH_ROOT_APT_CACHE:-}" ]; then
    mkdir -p "$FRESH_ROOT_APT_CACHE"
    binds+=("$FRESH_ROOT_APT_CACHE:/var/cache/apt/archives")
  fi
  local bind host target
  for bind in "${binds[@]}"; do
    host=${bind%%:*}
    target=$(below_root "$dir" "${bind#*:}")
    if [ -d "$host" ]; then
      mkdir -p "$target"
    else
      mkdir -p "$(dirname "$target")"
      [ -e "$target" ] || : >"$target"
    fi
    mount_at "$target" --bind "$host"
  done
  # A copy, not a link: the host's may itself be a link the root lacks.
  rm -f "$dir/etc/resolv.conf"
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"

  local cwd=/root/quendar
  [ -d "$dir$cwd" ] || cwd=/root
  # In the background, so that a signal reaches the traps at once; fd 3
  # keeps the caller's standard input for CMD.
  exec 3<&0
  chroot "$dir" /usr/bin/env -i --chdir="$cwd" HOME=/root PATH="$inside_path" TERM="${TERM:-dumb}" \
    "${envs[@]}" "$@" <&3 3<&- &
  local status=0
  wait $! || status=$?
  exit "$status"
}

# --- destroy --------------------------------------------------------------

# mounts_below DIR: the mount points strictly below DIR, deepest first.
mounts_below() {
  local point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "$point")       # mountinfo writes a space as \040
    case "$point" in "$1"/*) echo "$point" ;; esac
  done </proc/self/mountinfo | LC_ALL=C sort -r
}

cmd_destroy() {
  [ $# -eq 1 ] || usage
  local dir p point
  dir=$(root_dir "$1")
  [ -e "$dir" ] || return 0
  # Processes of a run that could not clean up (killed with SIGKILL).
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/root" 2>/dev/null)" in
      "$dir" | "$dir"/*) kill -KILL "${p#/proc/}" 2>/dev/null || true ;;
    esac
  done
  while read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done < <(mounts_below "$dir")
  if [ -n "$(mounts_below "$dir")" ]; then
    die "still mounted below $dir, not removing it: $(mounts_below "$dir" | tr '\n' ' ')"
  fi
  # --one-file-system as well: never into a file system mounted below.
  rm -rf --one-file-system -- "$dir"
}

# ---------------------------------------------------------------------------

[ $# -ge 1 ] || usage
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, mounts, chroot): run it with sudo"
command=$1
shift
case "$command" in
  create) cmd_create "$@" ;;
  clone) cmd_clone "$@" ;;
  run) cmd_run "$@" ;;
  destroy) cmd_destroy "$@" ;;
  *) usage ;;
esac
