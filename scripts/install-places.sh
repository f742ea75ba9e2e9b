# shellcheck shell=bash disable=SC2034  # the variables are the sourcing script's
# Sourced by install.sh and uninstall.sh: the places an install writes to, worked
# out the same way by both, so that the uninstall removes nothing else.
# Each file the install writes carries kInstallMark; the program folder holds a
# file of that name.

kInstallMark="Written by Quellwin's install script"
kFolderMark=".quellwin-install"

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# An XDG base folder: the variable when it names an absolute folder, else the default.
xdg_folder() {
  case "$1" in
    /*) echo "$1" ;;
    *) echo "$2" ;;
  esac
}

# Sets the place variables. $1: the --prefix given, or empty for the user's own folders.
set_install_places() {
  case "${HOME:-}" in
    /?*) ;;
    *) fail "HOME must name your home folder (it is '${HOME:-}')" ;;
  esac
  [ -d "$HOME" ] || fail "HOME ($HOME) is not a folder"
  if [ -n "$1" ]; then
    local prefix
    prefix=$(realpath -m -- "$1")
    [ "$prefix" != / ] || fail "--prefix / would spread Quellwin over the system; give a folder"
    bin_dir=$prefix/bin
    data_dir=$prefix/share
  else
    bin_dir=$HOME/.local/bin
    data_dir=$(xdg_folder "${XDG_DATA_HOME:-}" "$HOME/.local/share")
  fi
  config_dir=$(xdg_folder "${XDG_CONFIG_HOME:-}" "$HOME/.config")
  program_dir=$data_dir/quellwin
  launcher=$bin_dir/quellwin
  apps_dir=$data_dir/applications
  menu_entry=$apps_dir/quellwin.desktop
  browser_entry=$apps_dir/quellwin-browser.desktop
  icon_theme=$data_dir/icons/hicolor
  autostart_entry=$config_dir/autostart/quellwin.desktop
  settings_dir=$config_dir/Quellwin
  # Chromium keeps the cache of a profile under ~/.config in the same place under ~/.cache.
  browser_cache_dir=$(xdg_folder "${XDG_CACHE_HOME:-}" "$HOME/.cache")/Quellwin
}

# True when the file at $1 was written by the install (a plain file with the mark).
written_by_install() {
  [ -f "$1" ] && [ ! -L "$1" ] && grep -qF "$kInstallMark" -- "$1" 2>/dev/null
}

# The ids of running processes whose program lies in the folder $1.
running_from() {
  local real
  real=$(realpath -m -- "$1")
  # Processes that end or are not ours while find looks are passed over.
  { find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname "$1/*" -o -lname "$real/*" \) \
    2>/dev/null || true; } | cut -d/ -f3
}

# Refuses to go on while a Quellwin from the installed folder runs.
refuse_while_running() {
  local pids
  pids=$(running_from "$program_dir" | tr '\n' ' ')
  [ -z "$pids" ] || fail "Quellwin is running from $program_dir (process ${pids% }):" \
    "choose Exit in its tray menu, then run this again"
}
