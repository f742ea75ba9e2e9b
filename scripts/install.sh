#!/usr/bin/env bash
# Installs Quellwin for daily use, for this user only (no root needed):
#   program folder   ~/.local/share/quellwin (the program, Scourling, data files, movies)
#   launcher         ~/.local/bin/quellwin
#   menu entries     ~/.local/share/applications/quellwin.desktop, quellwin-browser.desktop
#   icons            ~/.local/share/icons/hicolor/<size>/apps/quellwin.png
#   autostart entry  ~/.config/autostart/quellwin.desktop (with --autostart)
# It builds the release program folder first (scripts/deps.sh installs what the
# build needs). Installing again replaces the program and keeps the Exception List
# and the History List found in the installed folder.
#   bash scripts/install.sh [--autostart] [--prefix DIR] [--build-dir DIR]
# --prefix DIR     the launcher in DIR/bin, the rest in DIR/share
# --build-dir DIR  install the program folder and icons of that built tree as they
#                  are, building nothing (the install test uses the dev build's)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/install-places.sh
source "$root/scripts/install-places.sh"

usage() {
  echo "usage: bash scripts/install.sh [--autostart] [--prefix DIR] [--build-dir DIR]" >&2
  exit 64
}

autostart=0
prefix=
build_dir=
while (($#)); do
  case "$1" in
    --autostart) autostart=1 ;;
    --prefix | --build-dir)
      if [ $# -lt 2 ] || [ -z "$2" ]; then usage; fi
      if [ "$1" = --prefix ]; then prefix=$2; else build_dir=$(realpath -m -- "$2"); fi
      shift
      ;;
    *) usage ;;
  esac
  shift
done
set_install_places "$prefix"
refuse_while_running
# Under sudo the files would be root's, in a home whose user could not write the lists.
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u -- "$HOME")" -ne 0 ] && [ -z "$prefix" ]; then
  fail "run it as yourself, without sudo: it installs for the owner of $HOME only"
fi

# The release program folder, built when it is missing or older than the sources.
build_release() {
  build_dir=$root/build/release
  mkdir -p "$build_dir"
  local log=$build_dir/install-build.log jobs
  jobs=$(($(nproc) < 4 ? $(nproc) : 4))
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    bash "$root/scripts/deps.sh"
  fi
  echo "building the release program folder (log: $log)"
  if ! (cd "$root" && cmake --preset release && cmake --build --preset release -j "$jobs" \
    --target quellwin scourling program_data movies desktop_icons) >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    fail "the build failed (the whole log: $log)"
  fi
}
[ -n "$build_dir" ] || build_release
from=$build_dir/program
icons=$build_dir/icons/hicolor
for program in quellwin scourling; do
  [ -x "$from/$program" ] || fail "$from/$program is missing: build it first" \
    "(cmake --build --preset release), or leave out --build-dir"
done
compgen -G "$icons/*/apps/quellwin.png" >/dev/null ||
  fail "no icons in $icons: build the desktop_icons target first"

# Every place is checked before anything is written, so a refusal leaves nothing half done.
for file in "$launcher" "$menu_entry" "$browser_entry" "$autostart_entry"; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    written_by_install "$file" || fail "$file is not Quellwin's (this script did not write it):" \
      "move it away, or install elsewhere with --prefix DIR"
  fi
done
if [ -e "$program_dir" ] || [ -L "$program_dir" ]; then
  if [ -L "$program_dir" ] || [ ! -f "$program_dir/$kFolderMark" ]; then
    fail "$program_dir is not a program folder this script made: move it away," \
      "or install elsewhere with --prefix DIR"
  fi
fi
writable_folder() {
  if ! mkdir -p -- "$1" 2>/dev/null || [ ! -w "$1" ]; then
    fail "cannot write in $1: make it writable for you," \
      "or install in a folder of yours with --prefix DIR"
  fi
}
for folder in "$data_dir" "$bin_dir" "$apps_dir" "$icon_theme"; do writable_folder "$folder"; done
((autostart == 0)) || writable_folder "$(dirname "$autostart_entry")"

report() { printf '%-16s %s\n' "$1" "$2"; }

# The program folder: filled beside the old one, then swapped in. Programs other
# than Quellwin and Scourling are the developers' and stay in the build.
staging=$(mktemp -d "$data_dir/.quellwin-new.XXXXXX")
old=
trap 'rm -rf -- "$staging" ${old:+"$old"}' EXIT
chmod 755 "$staging"
for entry in "$from"/*; do
  name=${entry##*/}
  if [ -f "$entry" ] && [ -x "$entry" ] && [ "$name" != quellwin ] && [ "$name" != scourling ]; then
    continue
  fi
  cp -R -- "$entry" "$staging/"
done
# The lists are the user's: kept from the installed folder, else the pristine ones of
# the package, never the build folder's (a run from the build may have filled them).
kept=()
for list in ExceptionList.txt HistoryList.txt; do
  if [ -f "$program_dir/$list" ]; then
    cp -- "$program_dir/$list" "$staging/$list"
    kept+=("$list")
  else
    cp -- "$root/data/$list" "$staging/$list"
  fi
done
chmod -R u+w "$staging"
echo "$kInstallMark: the uninstall script removes this folder." >"$staging/$kFolderMark"
if [ -d "$program_dir" ]; then
  old=$(mktemp -d "$data_dir/.quellwin-old.XXXXXX")
  mv -- "$program_dir" "$old/"
fi
if ! mv -- "$staging" "$program_dir"; then
  [ -z "$old" ] || mv -- "$old/quellwin" "$program_dir"
  fail "cannot put the new program folder in place at $program_dir"
fi
report "program folder" "$program_dir${kept[*]:+ (your ${kept[*]} kept)}"

# A file written whole beside its place, then moved there.
write_file() {
  local target=$1 mode=$2 text=$3 temporary
  temporary=$(mktemp "$(dirname "$target")/.quellwin.XXXXXX")
  printf '%s\n' "$text" >"$temporary"
  chmod "$mode" "$temporary"
  mv -- "$temporary" "$target"
}
# A template with each @NAME@ replaced; the quoted replacement keeps & literal.
render() {
  local text
  text=$(<"$root/data/desktop/$1")
  shift
  while (($#)); do
    text=${text//"@$1@"/"$2"}
    shift 2
  done
  printf '%s' "$text"
}
# The launcher's path as an Exec program: quoted when it holds more than plain
# characters, then escaped as a desktop entry string.
exec_word() {
  local word=$1
  if [[ ! $word =~ ^[A-Za-z0-9_./+@-]+$ ]]; then
    word=${word//\\/\\\\}
    word=${word//\"/\\\"}
    word=${word//\`/\\\`}
    word=${word//\$/\\\$}
    word="\"$word\""
  fi
  word=${word//\\/\\\\}
  printf '%s' "${word//%/%%}"
}
plain_string() {
  local text=${1//\\/\\\\}
  printf '%s' "$text"
}

quoted_folder="'${program_dir//\'/\'\\\'\'}'"
write_file "$launcher" 755 "$(render launcher.sh.in FOLDER "$quoted_folder")"
report "launcher" "$launcher"

entry_values=(EXEC "$(exec_word "$launcher")" TRYEXEC "$(plain_string "$launcher")")
write_file "$menu_entry" 644 "$(render quellwin.desktop.in "${entry_values[@]}")"
report "menu entry" "$menu_entry"
write_file "$browser_entry" 644 "$(render quellwin-browser.desktop.in "${entry_values[@]}")"
report "browser entry" "$browser_entry"

sizes=()
while read -r icon; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  mkdir -p "$icon_theme/$size/apps"
  cp -- "$icon" "$icon_theme/$size/apps/quellwin.png"
  sizes+=("$size")
done < <(printf '%s\n' "$icons"/*/apps/quellwin.png | sort -V)
report "icons" "$icon_theme/{$(
  IFS=,
  echo "${sizes[*]}"
)}/apps/quellwin.png"

if ((autostart)); then
  write_file "$autostart_entry" 644 "$(render quellwin.desktop.in "${entry_values[@]}")"
  report "autostart entry" "$autostart_entry"
elif [ -f "$autostart_entry" ]; then
  rm -f -- "$autostart_entry"
  report "autostart entry" "$autostart_entry removed (install with --autostart to keep it)"
fi

# What the user may still have to do.
case ":$PATH:" in
  *":$bin_dir:"*) ;;
  *) echo "note: $bin_dir is not on your PATH: the menu entries work, and a shell finds" \
    "quellwin once you add it (export PATH=\"$bin_dir:\$PATH\" in ~/.profile)" ;;
esac
read_by_desktop=${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
read_by_desktop+=:$(xdg_folder "${XDG_DATA_HOME:-}" "$HOME/.local/share")
case ":$read_by_desktop:" in
  *":$data_dir:"*) ;;
  *) echo "note: the desktop does not read $data_dir:" \
    "add it to XDG_DATA_DIRS for the menu to show Quellwin" ;;
esac
if ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null &&
  ! command -v google-chrome >/dev/null && ! command -v google-chrome-stable >/dev/null; then
  echo "note: no Chromium found, and Quellwin's browser is one:" \
    "install it (sudo apt-get install chromium)"
fi
echo "Start it from the menu or with: quellwin. Make it your default browser with:" \
  "xdg-settings set default-web-browser quellwin-browser.desktop"
