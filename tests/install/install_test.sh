#!/usr/bin/env bash
# Installs and uninstalls Quellwin into scratch home folders, from this build's
# program folder and icons, and checks exactly which files each step leaves.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
expect_eq() {
  [ "$2" = "$3" ] || fail "$1"$'\n'"--- expected"$'\n'"$3"$'\n'"--- got"$'\n'"$2"
}
expect_has() {
  grep -qF -- "$3" <<<"$2" || fail "$1: no '$3' in:"$'\n'"$2"
}

# The scripts see only the scratch home: no XDG folders of the machine's user.
in_home() {
  local home=$1
  shift
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
    HOME="$home" PATH="$home/.local/bin:$PATH" "$@"
}
install_into() {
  in_home "$1" bash "$source_dir/scripts/install.sh" --build-dir "$build_dir" "${@:2}" 2>&1
}
uninstall_from() { in_home "$1" bash "$source_dir/scripts/uninstall.sh" "${@:2}" 2>&1; }
# Every path under a folder, folders included, one a line.
tree() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }

# A PNG's width and height from its header.
png_size() {
  local bytes
  read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[2] << 8) | bytes[3]))x$(((bytes[6] << 8) | bytes[7]))"
}

# What the install is to leave outside the program folder (with --autostart).
sizes="16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256"
outside_program_folder() {
  local lines=(.config .config/autostart .config/autostart/quellwin.desktop .local .local/bin
    .local/bin/quellwin .local/share .local/share/applications
    .local/share/applications/quellwin-browser.desktop .local/share/applications/quellwin.desktop
    .local/share/icons .local/share/icons/hicolor)
  for size in $sizes; do
    lines+=(".local/share/icons/hicolor/$size" ".local/share/icons/hicolor/$size/apps"
      ".local/share/icons/hicolor/$size/apps/quellwin.png")
  done
  printf '%s\n' "${lines[@]}" | LC_ALL=C sort
}
# The program folder as installed: the build's, less the developers' programs.
expected_program_folder() {
  (
    cd "$build_dir/program" &&
      find . -mindepth 1 ! \( -type f -perm -u+x ! -name quellwin ! -name scourling \) |
      sed 's|^\./||'
    echo .quellwin-install
  ) | LC_ALL=C sort
}

# --- A fresh install with --autostart, in a home whose path has a space. It comes from
# a copy of the build whose lists a run from the build filled: the install takes the
# package's pristine lists instead.
home="$scratch/a home"
mkdir -p "$home"
used_build=$scratch/used-build
mkdir -p "$used_build"
cp -R -- "$build_dir/program" "$used_build/program"
ln -s -- "$build_dir/icons" "$used_build/icons"
printf 'http://127.0.0.1:8000/\r\n' >"$used_build/program/HistoryList.txt"
printf '127.0.0.1\r\n' >"$used_build/program/ExceptionList.txt"
out=$(in_home "$home" bash "$source_dir/scripts/install.sh" --build-dir "$used_build" --autostart 2>&1)
expect_eq "install exit status" "$?" 0
launcher="$home/.local/bin/quellwin"
program="$home/.local/share/quellwin"
for list in ExceptionList.txt HistoryList.txt; do
  cmp -s "$program/$list" "$source_dir/data/$list" || fail "$list is not the package's pristine one"
done
apps="$home/.local/share/applications"
for line in "program folder   $program" "launcher         $launcher" \
  "menu entry       $apps/quellwin.desktop" "browser entry    $apps/quellwin-browser.desktop" \
  "icons            $home/.local/share/icons/hicolor/{${sizes// /,}}/apps/quellwin.png" \
  "autostart entry  $home/.config/autostart/quellwin.desktop"; do
  expect_has "install says what it put where" "$out" "$line"
done
expect_eq "files outside the program folder" "$(tree "$home" | grep -v '^\.local/share/quellwin')" \
  "$(outside_program_folder)"
expect_eq "program folder" "$(tree "$program")" "$(expected_program_folder)"
[ -x "$launcher" ] || fail "the launcher is not executable"
for size in $sizes; do
  expect_eq "icon $size" "$(png_size "$home/.local/share/icons/hicolor/$size/apps/quellwin.png")" \
    "$size"
done

browser=$(cat "$apps/quellwin-browser.desktop")
expect_has "browser entry" "$browser" "Name=Quellwin Browser"
expect_has "browser entry" "$browser" "Exec=\"$launcher\" %U"
expect_has "browser entry" "$browser" \
  "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;"
expect_has "menu entry" "$(cat "$apps/quellwin.desktop")" "Exec=\"$launcher\""
expect_eq "autostart entry" "$(cat "$home/.config/autostart/quellwin.desktop")" \
  "$(cat "$apps/quellwin.desktop")"
if command -v desktop-file-validate >/dev/null; then
  for entry in "$apps/quellwin.desktop" "$apps/quellwin-browser.desktop"; do
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $report"
  done
elif [ -n "${CI:-}" ]; then
  fail "desktop-file-validate is missing (package desktop-file-utils; scripts/deps.sh installs it)"
else
  echo "note: entries not validated: desktop-file-validate is missing (package desktop-file-utils)"
fi

# --- The launcher: a missing display is named; with one, it runs the installed program.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$launcher" 2>&1)
expect_eq "launcher without a display: exit status" "$?" 1
expect_has "launcher without a display" "$out" "no display (DISPLAY is not set)"
out=$(env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$launcher" 2>&1)
expect_has "launcher on Wayland without X11" "$out" "install XWayland"
out=$(DISPLAY=:99 "$launcher" --no-such-option 2>&1)
expect_eq "launcher runs the program: exit status" "$?" 64
expect_has "launcher runs the program" "$out" "usage: quellwin"
# A folder the user cannot write: root writes anywhere, so root tries as nobody.
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_user=()
  chmod u-w "$program"
fi
out=$("${as_user[@]}" env DISPLAY=:99 "$launcher" --no-such-option 2>&1)
expect_has "launcher names a folder it cannot write" "$out" "cannot write in $program"
expect_has "launcher goes on" "$out" "usage: quellwin"
chmod u+w "$program"

# --- Installing again: the user's lists stay, shipped files are renewed, the autostart goes.
printf 'example.org\r\n' >"$program/ExceptionList.txt"
printf 'http://example.org/\r\n' >"$program/HistoryList.txt"
echo changed >"$program/TIPOFDAY.TXT"
out=$(install_into "$home")
expect_eq "reinstall exit status" "$?" 0
expect_has "reinstall" "$out" "(your ExceptionList.txt HistoryList.txt kept)"
expect_has "reinstall" "$out" "quellwin.desktop removed (install with --autostart to keep it)"
expect_eq "kept Exception List" "$(cat "$program/ExceptionList.txt")" $'example.org\r'
expect_eq "kept History List" "$(cat "$program/HistoryList.txt")" $'http://example.org/\r'
cmp -s "$program/TIPOFDAY.TXT" "$build_dir/program/TIPOFDAY.TXT" || fail "TIPOFDAY.TXT not renewed"
[ ! -e "$home/.config/autostart/quellwin.desktop" ] || fail "autostart entry left after reinstall"
expect_eq "program folder after reinstall" "$(tree "$program")" "$(expected_program_folder)"
[ -z "$(find "$home/.local/share" -maxdepth 1 -name '.quellwin-*')" ] || fail "staging folders left"

# --- Uninstall without --purge: the settings stay, and so do other programs' files.
mkdir -p "$home/.config/Quellwin/browser/Default" "$home/.config/other" \
  "$home/.cache/Quellwin/browser"
touch "$home/.config/Quellwin/Quellwin.ini" "$home/.config/Quellwin/browser/Default/Bookmarks" \
  "$home/.cache/Quellwin/browser/index" "$home/.config/other/keep" "$apps/other.desktop"
data_files=$(find "$program" -maxdepth 1 -type f \( -iname '*.txt' -o -iname '*.swf' \) | wc -l)
out=$(uninstall_from "$home")
expect_eq "uninstall exit status" "$?" 0
expect_has "uninstall runs scourling" "$out" \
  "ran scourling: it deleted $data_files of $data_files data files in $program"
for removed in "$program" "$launcher" "$apps/quellwin.desktop" "$apps/quellwin-browser.desktop"; do
  expect_has "uninstall says what it removed" "$out" "removed $removed"
done
expect_has "uninstall names what it keeps" "$out" "kept $home/.config/Quellwin"
expect_has "uninstall names what it keeps" "$out" "kept $home/.cache/Quellwin"
expect_eq "left after uninstall" "$(tree "$home")" "$(printf '%s\n' .cache .cache/Quellwin \
  .cache/Quellwin/browser .cache/Quellwin/browser/index .config .config/Quellwin \
  .config/Quellwin/Quellwin.ini .config/Quellwin/browser .config/Quellwin/browser/Default \
  .config/Quellwin/browser/Default/Bookmarks .config/autostart .config/other .config/other/keep \
  .local .local/bin .local/share .local/share/applications .local/share/applications/other.desktop |
  LC_ALL=C sort)"

# --- With --purge: the settings and the browser's profile go, nothing else; a default
# browser choice left to the user is named.
printf '[Default Applications]\nx-scheme-handler/https=quellwin-browser.desktop\n' \
  >"$home/.config/mimeapps.list"
out=$(uninstall_from "$home" --purge)
expect_eq "purge exit status" "$?" 0
expect_has "purge" "$out" "removed $home/.config/Quellwin (the settings and the browser's profile)"
expect_has "purge" "$out" "removed $home/.cache/Quellwin (the browser's cache)"
[ ! -e "$home/.config/Quellwin" ] || fail "purge left the settings"
[ ! -e "$home/.cache/Quellwin" ] || fail "purge left the browser's cache"
[ -e "$home/.config/other/keep" ] || fail "purge removed another program's settings"
expect_has "purge names the default browser choice" "$out" \
  "note: $home/.config/mimeapps.list still makes Quellwin Browser a default"
expect_has "nothing left to remove" "$(uninstall_from "$home")" "nothing of Quellwin is installed"

# --- A partial install: whatever is missing is passed over.
home=$scratch/partial
mkdir -p "$home"
install_into "$home" >/dev/null
rm "$home/.local/bin/quellwin" "$home/.local/share/quellwin/scourling" \
  "$home/.local/share/icons/hicolor/48x48/apps/quellwin.png"
out=$(uninstall_from "$home" --purge)
expect_eq "partial uninstall exit status" "$?" 0
expect_has "partial uninstall" "$out" "scourling is missing from $home/.local/share/quellwin"
expect_eq "left after a partial uninstall" "$(tree "$home")" \
  "$(printf '%s\n' .local .local/bin .local/share .local/share/applications)"

# --- Refusals: nothing that the install did not write, nothing while Quellwin runs.
home=$scratch/refusals
outside=$scratch/outside
mkdir -p "$home/.local/bin" "$home/.local/share" "$outside"
echo "#!/bin/sh" >"$home/.local/bin/quellwin"
out=$(install_into "$home")
expect_eq "install over a foreign launcher: exit status" "$?" 1
expect_has "install over a foreign launcher" "$out" "$home/.local/bin/quellwin is not Quellwin's"
[ ! -e "$home/.local/share/quellwin" ] || fail "a refused install wrote the program folder"
# Even one that looks like an installed folder: the link is followed nowhere.
touch "$outside/notes.txt" "$outside/game.swf" "$outside/.quellwin-install"
cp "$build_dir/program/scourling" "$outside/"
ln -s "$outside" "$home/.local/share/quellwin"
out=$(uninstall_from "$home")
expect_eq "uninstall with foreign files: exit status" "$?" 1
expect_has "a linked program folder is left" "$out" "left alone: $home/.local/share/quellwin"
expect_has "a foreign launcher is left" "$out" "left alone: $home/.local/bin/quellwin"
expect_eq "what the link points to" "$(tree "$outside")" \
  $'.quellwin-install\ngame.swf\nnotes.txt\nscourling'
if [ ! -L "$home/.local/share/quellwin" ] || [ ! -e "$home/.local/bin/quellwin" ]; then
  fail "a refused uninstall removed something"
fi
rm "$home/.local/share/quellwin" "$home/.local/bin/quellwin"
mkdir "$home/.local/share/quellwin"
touch "$home/.local/share/quellwin/ExceptionList.txt"
out=$(uninstall_from "$home")
expect_has "a folder the install did not make is left" "$out" "was not made by the install"
[ -e "$home/.local/share/quellwin/ExceptionList.txt" ] || fail "a foreign folder lost its files"
rm -r "$home/.local/share/quellwin"
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$scratch/someone"
  chown 65534 "$scratch/someone"
  expect_has "install by root into another user's home" "$(install_into "$scratch/someone")" \
    "run it as yourself, without sudo"
  expect_eq "nothing written into another user's home" "$(tree "$scratch/someone")" ""
fi
for bad_home in / relative ""; do
  out=$(HOME=$bad_home bash "$source_dir/scripts/uninstall.sh" --purge 2>&1)
  expect_eq "uninstall with HOME='$bad_home': exit status" "$?" 1
  expect_has "uninstall with HOME='$bad_home'" "$out" "HOME must name your home folder"
done
# Files the user cannot remove (another user's, say) are named, and the rest goes on.
install_into "$home" >/dev/null
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_user=()
  chmod a-w "$home/.local/share"
fi
# Another user may not enter the clone's folder (a home of 0700): it runs a copy.
shared_scripts=$scratch/scripts
mkdir -p "$shared_scripts"
cp -- "$source_dir/scripts/uninstall.sh" "$source_dir/scripts/install-places.sh" "$shared_scripts/"
chmod -R a+rX "$shared_scripts"
out=$("${as_user[@]}" env HOME="$home" bash "$shared_scripts/uninstall.sh" 2>&1)
expect_eq "uninstall of files not the user's: exit status" "$?" 1
expect_has "uninstall of files not the user's" "$out" \
  "not removed: $home/.local/share/quellwin: it or a file in it is not yours"
chmod u+w "$home/.local/share"
# A program of the installed folder running: both scripts wait for its Exit.
install_into "$home" >/dev/null
cp "$(command -v sleep)" "$home/.local/share/quellwin/stand-in"
"$home/.local/share/quellwin/stand-in" 30 &
running=$!
out=$(uninstall_from "$home")
expect_eq "uninstall while running: exit status" "$?" 1
expect_has "uninstall while running" "$out" "Quellwin is running from $home/.local/share/quellwin"
expect_has "install while running" "$(install_into "$home")" "choose Exit in its tray menu"
kill "$running"
wait "$running" 2>/dev/null

# --- Another prefix: the same files under it, all removed again.
home=$scratch/prefixed
mkdir -p "$home"
out=$(install_into "$home" --prefix "$scratch/opt")
expect_has "install under a prefix" "$out" "launcher         $scratch/opt/bin/quellwin"
expect_has "install under a prefix" "$out" "note: the desktop does not read $scratch/opt/share"
[ -x "$scratch/opt/share/quellwin/quellwin" ] || fail "no program under the prefix"
uninstall_from "$home" --prefix "$scratch/opt" >/dev/null || fail "uninstall under a prefix"
expect_eq "left under the prefix" "$(tree "$scratch/opt")" \
  "$(printf '%s\n' bin share share/applications)"
expect_eq "nothing in the home" "$(tree "$home")" ""

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
echo "install and uninstall: all checks passed"
