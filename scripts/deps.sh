#!/usr/bin/env bash
# Installs what building, running and testing Quellwin needs on Debian, and only
# what is missing: a ready machine costs one dpkg query and prints one line.
# apt's own output goes to build/deps.log; this prints one line per step.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each need is a Debian package, optionally with what else satisfies it when
# the package may be missing under that name: "cmd:A|B" (a command on PATH) or
# "file:GLOB" (a file).
needs=(
  cmake g++ make pkg-config clang-format
  qt6-base-dev qt6-websockets-dev qt6-svg-dev
  libxkbcommon-dev # Qt's Gui module looks for it when a project is configured
  libx11-dev libxi-dev zlib1g-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  "chromium cmd:chromium|chromium-browser"
  xvfb xdotool openbox trayer
  desktop-file-utils # the install test validates the menu entries
  python3 python3-yaswfp fonts-dejavu-core
  fonts-liberation # the labels' stand-in for the panel's font
  scrot # run.sh's screenshots on a virtual desktop
  "dbus cmd:dbus-daemon" # the removal notice tests' private session bus
  dunst # draws the removal notice in run.sh's screenshot
  # Node.js and npm may come from outside Debian's packages.
  "nodejs cmd:node" "npm cmd:npm"
  # The fuzzer runtime; its package carries the LLVM version in some releases.
  clang "libclang-rt-dev file:/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a"
)
log=build/deps.log
lock_wait=600 # seconds apt waits for another package tool to finish

packages=()
for need in "${needs[@]}"; do packages+=("${need%% *}"); done
declare -A installed=()
read_installed() { # one dpkg query for all of them
  installed=()
  local name status
  while IFS=$'\t' read -r name status; do
    [ "${status:1:1}" = i ] && installed[$name]=1
  done < <(dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
}

satisfied() { # need
  local package="${1%% *}" other=""
  [ -n "${installed[$package]:-}" ] && return 0
  [ "$1" = "$package" ] || other="${1#* }"
  case "$other" in
    cmd:*)
      local IFS='|' name
      for name in ${other#cmd:}; do command -v "$name" >/dev/null && return 0; done
      ;;
    file:*) compgen -G "${other#file:}" >/dev/null && return 0 ;;
  esac
  return 1
}

missing_packages() {
  local need
  for need in "${needs[@]}"; do satisfied "$need" || echo "${need%% *}"; done
}

read_installed
mapfile -t missing < <(missing_packages)
if ((${#missing[@]} == 0)); then
  echo "deps: all ${#needs[@]} present"
  exit 0
fi
echo "deps: missing ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps: installing needs root and sudo is missing; as root run:" \
      "apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "deps: installing needs root: running apt-get through sudo (it may ask for your password)"
  as_root=(sudo)
fi

mkdir -p "$(dirname "$log")"
: >"$log"
# apt-get, waiting for another package tool's lock rather than failing on it
# (the package lists' lock is retried, the dpkg lock waited for).
apt_get() {
  local started=$SECONDS
  while :; do
    if "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" >>"$log" 2>&1; then
      return 0
    fi
    if ! tail -n 5 "$log" | grep -q "Could not get lock" ||
      ((SECONDS - started > lock_wait)); then
      echo "deps: apt-get $1 failed; the end of $log:" >&2
      tail -n 15 "$log" >&2
      exit 1
    fi
    sleep 5
  done
}

echo "deps: updating the package lists (apt's output: $log)"
apt_get update
echo "deps: installing ${missing[*]}"
apt_get install -y "${missing[@]}"

read_installed
mapfile -t still < <(missing_packages)
if ((${#still[@]})); then
  echo "deps: still missing after installing: ${still[*]} (see $log)" >&2
  exit 1
fi
echo "deps: ready: installed ${missing[*]} in ${SECONDS} s"
