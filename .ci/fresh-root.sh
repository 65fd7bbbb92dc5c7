#!/usr/bin/env bash
# A fresh minimal Debian root, to try a command as a new machine runs it.
# As root, with mmdebstrap and bubblewrap installed:
#
#   .ci/fresh-root.sh create DIR RELEASE
#                                   mmdebstrap --variant=minbase RELEASE into DIR:
#                                   bookworm (Debian 12), trixie (Debian 13),
#                                   forky (testing) or sid
#   .ci/fresh-root.sh clone DIR     a git clone of this checkout's HEAD in DIR/root/quendar
#   .ci/fresh-root.sh run DIR [--bind HOSTPATH:INSIDEPATH]... [--env NAME=VALUE]... -- CMD [ARGS...]
#   .ci/fresh-root.sh destroy DIR   removes DIR; refuses while anything is mounted below it
#
# run: CMD in DIR/root/quendar under bwrap, as root with every capability:
# DIR as /, a proc, dev (pseudo-terminals, shared memory) and PID namespace
# of its own, the host's sys (read-only), network, IPC and resolv.conf, each
# --bind, and only HOME, PATH, TERM and the --env pairs in its environment
# (and no_new_privs: set-uid programs such as sudo do not work there).
# It exits with CMD's status (128+N for signal N) once every process in the
# root has ended; no mount of it is ever seen outside. SIGINT and SIGTERM
# reach CMD through the process group (Ctrl-C, timeout); SIGKILL or SIGHUP of
# the run itself ends every process in it.
#
# Environment:
#   FRESH_ROOT_MIRROR=URI     Debian's archive for create, default
#       http://deb.debian.org/debian: RELEASE and RELEASE-updates from URI,
#       RELEASE-security from URI-security (testing and sid: RELEASE alone).
#   FRESH_ROOT_IMAGES=DIR     create unpacks DIR/RELEASE-minbase.tar if it
#       exists; otherwise it bootstraps, then saves the root there.
#   FRESH_ROOT_APT_CACHE=DIR  run binds DIR/CODENAME (the root's release) at
#       /var/cache/apt/archives: roots of a release share downloaded
#       packages, and each still installs its own.
set -euo pipefail

die() { echo "fresh-root.sh: $*" >&2; exit 1; }
usage() {
  echo "usage: .ci/fresh-root.sh create DIR bookworm|trixie|forky|sid" >&2
  echo "       .ci/fresh-root.sh clone|destroy DIR" >&2
  echo "       .ci/fresh-root.sh run DIR [--bind HOSTPATH:INSIDEPATH]... [--env NAME=VALUE]... -- CMD [ARGS...]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
[ "$(id -u)" -eq 0 ] || die "needs root: run it with sudo"
command=$1
dir=$(realpath -m -- "$2")
[ "$dir" != / ] || die "refusing to use / as a root"
shift 2
not_root="$dir is no root; make one with: .ci/fresh-root.sh create $dir RELEASE"

case "$command" in
create)
  [ $# -eq 1 ] || usage
  release=$1
  case "$release" in
    bookworm|trixie) suites=("$release" "$release-updates" "$release-security") ;;
    forky|sid) suites=("$release") ;;
    *) die "knows the releases bookworm (Debian 12), trixie (Debian 13), forky (testing) and sid, not '$release'" ;;
  esac
  [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] || die "$dir exists and is not empty"
  tarball=
  [ -z "${FRESH_ROOT_IMAGES:-}" ] || tarball=$FRESH_ROOT_IMAGES/$release-minbase.tar
  if [ -n "$tarball" ] && [ -f "$tarball" ]; then
    echo "fresh-root.sh: unpacking $tarball into $dir"
    mkdir -p "$dir"
    exec tar -xf "$tarball" -C "$dir" --numeric-owner
  fi
  command -v mmdebstrap >/dev/null || die "needs mmdebstrap: apt-get install mmdebstrap"
  mirror=${FRESH_ROOT_MIRROR:-http://deb.debian.org/debian}
  mirror=${mirror%/}
  sources=()
  for suite in "${suites[@]}"; do
    case "$suite" in
      *-security) sources+=("deb $mirror-security $suite main") ;;
      *) sources+=("deb $mirror $suite main") ;;
    esac
  done
  echo "fresh-root.sh: bootstrapping $release into $dir from $mirror"
  # Unshare mode: as root it keeps the user, but mounts proc, sys and dev in
  # a mount namespace of its own, so none is left behind if it is killed.
  # It leaves no package lists and an empty apt cache.
  mmdebstrap --mode=unshare --variant=minbase "$release" "$dir" "${sources[@]}"
  if [ -n "$tarball" ]; then
    echo "fresh-root.sh: saving the new root as $tarball"
    mkdir -p "$(dirname "$tarball")"
    tar -cf "$tarball.partial" -C "$dir" --numeric-owner .
    mv "$tarball.partial" "$tarball"
  fi
  ;;
clone)
  [ $# -eq 0 ] || usage
  [ -d "$dir/root" ] || die "$not_root"
  [ ! -e "$dir/root/quendar" ] || die "$dir/root/quendar exists already"
  # The checkout may belong to the user who called sudo.
  repo=$(git -c safe.directory='*' -C "$(dirname "$0")" rev-parse --show-toplevel)
  commit=$(git -c safe.directory='*' -C "$repo" rev-parse HEAD)
  git -c safe.directory='*' clone --quiet --no-checkout "$repo" "$dir/root/quendar"
  git -C "$dir/root/quendar" checkout --quiet --detach "$commit"
  echo "fresh-root.sh: $dir/root/quendar at $(git -C "$dir/root/quendar" log -1 --format='%h %s')"
  ;;
run)
  options=()
  if [ -n "${FRESH_ROOT_APT_CACHE:-}" ] && [ -f "$dir/etc/os-release" ]; then
    # In a subshell: os-release's names stay out of this script.
    # shellcheck disable=SC1091
    codename=$(. "$dir/etc/os-release" && echo "${VERSION_CODENAME:-unknown}")
    mkdir -p "$FRESH_ROOT_APT_CACHE/$codename"
    options+=(--bind "$FRESH_ROOT_APT_CACHE/$codename" /var/cache/apt/archives)
  fi
  while [ $# -ge 2 ] && [ "$1" != -- ]; do
    case "$1" in
      --bind) [[ "$2" == ?*:/* ]] || die "--bind wants HOSTPATH:INSIDEPATH (INSIDEPATH absolute)"
        options+=(--bind "${2%%:*}" "${2#*:}") ;;
      --env) [[ "$2" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]] || die "--env wants NAME=VALUE"
        options+=(--setenv "${2%%=*}" "${2#*=}") ;;
      *) usage ;;
    esac
    shift 2
  done
  [[ $# -ge 2 && "$1" == -- ]] || usage
  shift
  [ -x "$dir/usr/bin/env" ] || die "$not_root"
  command -v bwrap >/dev/null || die "needs bwrap: apt-get install bubblewrap"
  # A copy, not a bind: the root's own file, as on a machine.
  cp -L --remove-destination /etc/resolv.conf "$dir/etc/resolv.conf"
  cwd=/root/quendar
  [ -d "$dir$cwd" ] || cwd=/root
  # Two PID namespaces. bwrap's shows the root only its own processes, but
  # bwrap returns once CMD has ended, while the kernel may still be ending
  # the rest. unshare's holds bwrap: the kernel ends every process in it once
  # bwrap has ended, and unshare's wait returns only after all are gone. When
  # unshare is killed, bwrap gets SIGKILL (--kill-child) and the same
  # follows. bwrap's mount namespace ends with its last process.
  exec unshare --pid --fork --kill-child -- \
    bwrap --bind "$dir" / --proc /proc --ro-bind /sys /sys \
    --dev /dev --perms 1777 --tmpfs /dev/shm --unshare-pid --cap-add ALL \
    --clearenv --setenv HOME /root --setenv TERM "${TERM:-dumb}" \
    --setenv PATH /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    "${options[@]}" --chdir "$cwd" -- "$@"
  ;;
destroy)
  [ $# -eq 0 ] || usage
  # A run's mounts never reach the host, so a mount below DIR is someone
  # else's, and rm's --one-file-system would cross a bind mount of this same
  # file system.
  mounts=$(findmnt -rn -o TARGET | awk -v d="$dir/" 'index($0, d) == 1')
  [ -z "$mounts" ] || die "still mounted below $dir, not removing it: $mounts"
  rm -rf --one-file-system -- "$dir"
  ;;
*) usage ;;
esac
