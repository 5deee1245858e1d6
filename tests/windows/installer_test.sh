#!/usr/bin/env bash
# The installer as a user meets it, under Wine, in a Wine prefix of its own
# (a temporary folder, removed at the end):
#
#   tests/windows/installer_test.sh build/windows/Splicora-<version>-win64-setup.exe
#
# 1. setup.exe /S: the program is in %LOCALAPPDATA%\Programs\Splicora, its
#    programs and the uninstaller carry signatures that cover them as
#    installed, the Start-menu shortcut starts splicora.exe in the data folder
#    %LOCALAPPDATA%\Splicora, no desktop shortcut is made, and the uninstall
#    entry (HKCU\...\Uninstall\Splicora) names the version, the folder and the
#    uninstaller.
# 2. An update over it: two installed files spoilt as an older version would
#    differ, setup.exe /S /DESKTOP again: the folder holds exactly what it
#    held after the first install, the desktop shortcut is there now.
# 3. The Start-menu shortcut opens the window "Splicora" on a virtual display;
#    the window writes its files into the data folder, none into the program
#    folder.
# 4. A file placed in the data folder; the entry's QuietUninstallString run
#    (and waited for: the uninstaller hands over to a copy of itself in
#    %TEMP% and returns at once): the program folder, both shortcuts and the
#    entry are gone, the data folder is as it was.
#
# Each failed check prints one line naming it and exits non-zero.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
setup="$(realpath "${1:?usage: $0 SETUP_EXE}")"
say() { echo "installer: $*"; }
fail() { echo "installer: FAILED: $*" >&2; exit 1; }
[ -f "$setup" ] || fail "no installer $setup"
version="$(basename "$setup" | sed -n 's/^Splicora-\(.*\)-win64-setup\.exe$/\1/p')"
[ -n "$version" ] || fail "$(basename "$setup") is not named Splicora-<version>-win64-setup.exe"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/splicora-installer.XXXXXX")"
prefix="$tmp/prefix"
# Wine links the profile's Desktop, Documents... to $HOME: keep them here.
export HOME="$tmp/home"
mkdir -p "$HOME"
wine=("$repo/scripts/wine-run" "$prefix")
# shellcheck source=tests/windows/display.sh
source "$repo/tests/windows/display.sh"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
start=$SECONDS

# ---- the prefix and its folders ----
"${wine[@]}" cmd /c exit 0 >/dev/null 2>&1 || true
windows_variable() { "${wine[@]}" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "${wine[@]}" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
local_win="$(windows_variable LOCALAPPDATA)"
appdata_win="$(windows_variable APPDATA)"
profile_win="$(windows_variable USERPROFILE)"
program_win="$local_win\\Programs\\Splicora"
data_win="$local_win\\Splicora"
start_menu_win="$appdata_win\\Microsoft\\Windows\\Start Menu\\Programs\\Splicora.lnk"
desktop_win="$profile_win\\Desktop\\Splicora.lnk"
program="$(unix_path "$program_win")"
data="$(unix_path "$data_win")"
start_menu="$(unix_path "$start_menu_win")"
desktop="$(unix_path "$desktop_win")"
[ -d "$(unix_path "$local_win")" ] || fail "no %LOCALAPPDATA% folder in the Wine prefix ($local_win)"
say "Wine prefix ready in $((SECONDS - start)) s; %LOCALAPPDATA% is $local_win"

entry_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Splicora'
read_entry() {  # the uninstall entry's values into $tmp/entry.txt; fails when it is missing
  "${wine[@]}" reg query "$entry_key" 2>/dev/null | tr -d '\r' >"$tmp/entry.txt"
}
entry_value() {  # name
  sed -n -E "s/^ +$1 +REG_[A-Z_]+ +//p" "$tmp/entry.txt"
}
# A shortcut's target and working folder, one a line (the .lnk format: a
# header, the target's item list, the link info with the target's path,
# then counted UTF-16 strings).
shortcut() {  # file.lnk
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
pos, target, strings = 0x4C, None, {}
if flags & 0x1:
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
if flags & 0x2:
    size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
    if info_flags & 0x1:
        if header >= 0x24:  # the Unicode copies of the path and its suffix
            base, suffix = struct.unpack_from("<II", data, pos + 28)
            def text(offset):
                end = offset
                while data[pos + end:pos + end + 2] != b"\0\0":
                    end += 2
                return data[pos + offset:pos + end].decode("utf-16-le")
        else:
            def text(offset):
                return data[pos + offset:data.index(b"\0", pos + offset)].decode("cp1252")
        target = text(base) + text(suffix)
    pos += size
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, pos)[0]
        strings[name] = data[pos + 2:pos + 2 + 2 * count].decode("utf-16-le")
        pos += 2 + 2 * count
print(target or "")
print(strings.get("working", ""))
PY
}
check_shortcut() {  # where (words), unix path of the .lnk
  [ -f "$2" ] || fail "no $1 shortcut ($2)"
  local lines
  mapfile -t lines < <(shortcut "$2")
  [ "${lines[0]}" = "$program_win\\splicora.exe" ] ||
    fail "the $1 shortcut starts \"${lines[0]}\", not \"$program_win\\splicora.exe\""
  [ "${lines[1]}" = "$data_win" ] ||
    fail "the $1 shortcut starts the program in \"${lines[1]}\", not in the data folder \"$data_win\""
}
# Every file of the program folder with its digest.
manifest() { (cd "$program" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# ---- 1. a silent install ----
step=$SECONDS
status=0
"${wine[@]}" "$setup" /S >"$tmp/install.log" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$tmp/install.log" >&2; fail "setup.exe /S exited with $status"; }
[ -d "$program" ] || fail "setup.exe /S made no program folder $program_win"
for needed in splicora.exe splicora-cli.exe uninstall.exe splicora.ico Qt6Core.dll Qt6Widgets.dll \
              platforms/qwindows.dll libstdc++-6.dll README.txt licenses/Qt-LGPL-3.0.txt; do
  [ -f "$program/$needed" ] || fail "$needed is not in $program_win"
done
for signed in "$setup" "$program/splicora.exe" "$program/splicora-cli.exe" "$program/uninstall.exe"; do
  report="$(osslsigncode verify -in "$signed" 2>/dev/null || true)"
  current="$(sed -n 's/^Current message digest *: *//p' <<<"$report" | head -n1)"
  calculated="$(sed -n 's/^Calculated message digest *: *//p' <<<"$report" | head -n1)"
  [ -n "$current" ] || fail "$(basename "$signed") carries no signature"
  [ "$current" = "$calculated" ] || fail "the signature of $(basename "$signed") does not cover it as installed"
done
check_shortcut Start-menu "$start_menu"
[ ! -e "$desktop" ] || fail "setup.exe /S made a desktop shortcut without /DESKTOP"
read_entry || fail "no uninstall entry $entry_key"
uninstaller_win="$program_win\\uninstall.exe"
while IFS='|' read -r name expected; do
  actual="$(entry_value "$name")"
  [ "$actual" = "$expected" ] || fail "the uninstall entry's $name is \"$actual\", not \"$expected\""
done <<EOF
DisplayName|Splicora
DisplayVersion|$version
Publisher|Splicora
InstallLocation|$program_win
UninstallString|"$uninstaller_win"
QuietUninstallString|"$uninstaller_win" /S
DisplayIcon|$program_win\\splicora.ico
NoModify|0x1
NoRepair|0x1
EOF
estimated="$(entry_value EstimatedSize)"
[ -n "$estimated" ] || fail "the uninstall entry has no EstimatedSize"
kilobytes="$(du -sk --apparent-size "$program" | cut -f1)"
if [ $((estimated)) -lt $((kilobytes * 9 / 10)) ] || [ $((estimated)) -gt $((kilobytes * 11 / 10)) ]; then
  fail "the uninstall entry's EstimatedSize is $((estimated)) KB, the program folder holds $kilobytes KB"
fi
manifest >"$tmp/installed.txt"
say "installed in $((SECONDS - step)) s: $(wc -l <"$tmp/installed.txt") files in $program_win, signed;" \
    "Start-menu shortcut; uninstall entry for $version, $((estimated)) KB"

# ---- 2. an update over the installed copy ----
step=$SECONDS
echo "an older version" >"$program/README.txt"
rm "$program/platforms/qwindows.dll"
"${wine[@]}" "$setup" /S /DESKTOP >"$tmp/update.log" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$tmp/update.log" >&2; fail "setup.exe /S /DESKTOP over the installed copy exited with $status"; }
manifest >"$tmp/updated.txt"
diff "$tmp/installed.txt" "$tmp/updated.txt" >"$tmp/update.diff" ||
  { cat "$tmp/update.diff" >&2; fail "after installing again, the program folder differs from a first install"; }
check_shortcut desktop "$desktop"
read_entry || fail "the update removed the uninstall entry"
[ "$(entry_value DisplayVersion)" = "$version" ] || fail "after the update the entry's DisplayVersion is \"$(entry_value DisplayVersion)\""
say "installed again over it in $((SECONDS - step)) s: the spoilt files replaced, desktop shortcut made with /DESKTOP"

# ---- 3. the window, started as the Start menu starts it ----
step=$SECONDS
start_display "$tmp" || fail "no virtual display"
# Wine's desktop process, started by the silent installs without a display,
# would keep the window off it: begin a new session.
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
SPLICORA_UPDATE_URL="" "${wine[@]}" start "$start_menu_win" >"$tmp/window.log" 2>&1 ||
  { cat "$tmp/window.log" >&2; fail "the Start-menu shortcut could not be started"; }
if ! wait_for_window >/dev/null; then
  DISPLAY="$SPLICORA_WINE_DISPLAY" xwininfo -root -tree >&2 || true
  fail "the installed splicora.exe showed no window titled \"Splicora\""
fi
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
[ -f "$data/user_libraries.json" ] || fail "the window wrote no user_libraries.json into the data folder $data_win"
manifest >"$tmp/after-window.txt"
diff "$tmp/updated.txt" "$tmp/after-window.txt" >"$tmp/window.diff" ||
  { cat "$tmp/window.diff" >&2; fail "the window wrote into the program folder"; }
say "the Start-menu shortcut opened the window \"Splicora\" in $((SECONDS - step)) s; it keeps its files in $data_win"

# ---- 4. the silent uninstall keeps the data folder ----
step=$SECONDS
echo "a backup of the user's" >"$data/kept.txt"
(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$tmp/data-before.txt"
quiet="$(entry_value QuietUninstallString)"
uninstaller="$(sed -n 's/^"\(.*\)" \/S$/\1/p' <<<"$quiet")"
[ -n "$uninstaller" ] || fail "the QuietUninstallString \"$quiet\" is not \"<uninstaller>\" /S"
"${wine[@]}" "$uninstaller" /S >"$tmp/uninstall.log" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$tmp/uninstall.log" >&2; fail "uninstall.exe /S exited with $status"; }
# The uninstaller's copy in %TEMP% does the work: wait for every program of
# the prefix to end.
timeout 120 env WINEPREFIX="$prefix" wineserver --wait || fail "the uninstaller did not end within 2 minutes"
[ ! -e "$program" ] || fail "the uninstaller left the program folder: $(cd "$program" && find . | head -n5 | tr '\n' ' ')"
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu shortcut"
[ ! -e "$desktop" ] || fail "the uninstaller left the desktop shortcut"
if read_entry; then fail "the uninstaller left the uninstall entry $entry_key"; fi
[ -d "$data" ] || fail "the uninstaller removed the data folder $data_win"
(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$tmp/data-after.txt"
diff "$tmp/data-before.txt" "$tmp/data-after.txt" >"$tmp/data.diff" ||
  { cat "$tmp/data.diff" >&2; fail "the uninstaller changed the data folder"; }
say "uninstalled silently in $((SECONDS - step)) s: program folder, shortcuts and entry gone;" \
    "the data folder kept ($(wc -l <"$tmp/data-after.txt") files)"
say "passed in $((SECONDS - start)) s"
