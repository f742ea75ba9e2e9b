#!/usr/bin/env bash
# Uninstalls what scripts/install.sh installed: runs Scourling in the program
# folder (it deletes the data files there), then removes the folder, the launcher,
# the menu and autostart entries and the icons, and says what it removed.
# --purge also removes ~/.config/Quellwin: the settings and the profile of
# Quellwin's browser (its bookmarks, history and logins).
# Only what the install writes is removed, only in the places it writes to; what
# is missing (a partial install) is passed over.
#   bash scripts/uninstall.sh [--purge] [--prefix DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/install-places.sh
source "$root/scripts/install-places.sh"

usage() {
  echo "usage: bash scripts/uninstall.sh [--purge] [--prefix DIR]" >&2
  exit 64
}

purge=0
prefix=
while (($#)); do
  case "$1" in
    --purge) purge=1 ;;
    --prefix)
      if [ $# -lt 2 ] || [ -z "$2" ]; then usage; fi
      prefix=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done
set_install_places "$prefix"
refuse_while_running

refused=0
found=0
refuse() {
  echo "left alone: $*" >&2
  refused=1
}
not_removed() {
  echo "not removed: $1: it or a file in it is not yours; remove it as its owner" >&2
  refused=1
}
removed() {
  printf 'removed %s\n' "$1"
  found=1
}
exists() { [ -e "$1" ] || [ -L "$1" ]; }
# $1 removed with all it holds; $2 says what it was, when the path does not.
remove() {
  if rm -rf -- "$1" 2>/dev/null && ! exists "$1"; then
    removed "$1${2:+ ($2)}"
  else
    not_removed "$1"
  fi
}

# Scourling's patterns, counted the way it matches them (without regard to case).
data_files_in() {
  find "$1" -maxdepth 1 -type f \( -iname '*.dat' -o -iname '*.txt' -o -iname '*.swf' \) | wc -l
}

if [ -L "$program_dir" ] || { exists "$program_dir" && [ ! -d "$program_dir" ]; }; then
  refuse "$program_dir is not the folder the install makes (a link or a file): remove it yourself"
elif [ -d "$program_dir" ] && [ ! -f "$program_dir/$kFolderMark" ]; then
  refuse "$program_dir was not made by the install (it has no $kFolderMark): remove it yourself"
elif [ -d "$program_dir" ]; then
  found=1
  if [ -x "$program_dir/scourling" ] && [ ! -L "$program_dir/scourling" ]; then
    before=$(data_files_in "$program_dir")
    "$program_dir/scourling" || true
    echo "ran scourling: it deleted $((before - $(data_files_in "$program_dir")))" \
      "of $before data files in $program_dir"
  else
    echo "scourling is missing from $program_dir (a partial install):" \
      "the data files go with the folder"
  fi
  remove "$program_dir"
fi

for file in "$launcher" "$menu_entry" "$browser_entry" "$autostart_entry"; do
  if written_by_install "$file"; then
    remove "$file"
  elif exists "$file"; then
    refuse "$file was not written by the install"
  fi
done

sizes=()
while read -r icon; do
  exists "$icon" || continue
  size_dir=$(dirname "$(dirname "$icon")")
  if [ -L "$icon" ] || [ ! -f "$icon" ]; then
    refuse "$icon is not an icon the install copied (a link or a folder)"
    continue
  fi
  if rm -f -- "$icon" 2>/dev/null && ! exists "$icon"; then
    sizes+=("${size_dir##*/}")
  else
    not_removed "$icon"
  fi
done < <(printf '%s\n' "$icon_theme"/*/apps/quellwin.png | sort -V)
if ((${#sizes[@]})); then
  removed "$icon_theme/{$(
    IFS=,
    echo "${sizes[*]}"
  )}/apps/quellwin.png"
fi
# The theme's folders were made for the icons; those still in use stay, and
# rmdir removes only empty ones (also after a partial install).
for size_dir in "$icon_theme"/*/; do
  if [ -L "${size_dir%/}" ] || [ ! -d "$size_dir" ]; then continue; fi
  rmdir -- "${size_dir}apps" "$size_dir" 2>/dev/null || true
done
rmdir -- "$icon_theme" "$(dirname "$icon_theme")" 2>/dev/null || true

# What Quellwin wrote while it ran: its settings, its browser's profile and cache.
purge_folder() {
  if ! ((purge)); then
    exists "$1" && echo "kept $1 ($2): bash scripts/uninstall.sh --purge removes it too"
  elif [ -L "$1" ]; then
    refuse "$1 is a link: remove it yourself"
  elif [ -d "$1" ]; then
    remove "$1" "$2"
  fi
  return 0
}
purge_folder "$settings_dir" "the settings and the browser's profile"
purge_folder "$browser_cache_dir" "the browser's cache"

# The user's own choice of a default browser is theirs to change, but it is named.
for choices in "$config_dir/mimeapps.list" "$apps_dir/mimeapps.list"; do
  if grep -qs "=quellwin-browser.desktop" "$choices"; then
    echo "note: $choices still makes Quellwin Browser a default: choose another browser," \
      "for example: xdg-settings set default-web-browser chromium.desktop"
    break
  fi
done

if ((found == 0 && refused == 0)); then
  echo "nothing of Quellwin is installed under $data_dir and $bin_dir"
fi
exit "$refused"
