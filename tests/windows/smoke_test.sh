#!/usr/bin/env bash
# The Windows package as a user meets it, under Wine on a virtual display:
#
#   tests/windows/smoke_test.sh ZIP [PICTURES_DIR]
#
# 1. Unzips the package into a folder with a Vietnamese name and checks that
#    both programs carry a signature.
# 2. splicora-cli.exe splits a copy of a real project held in a projects
#    folder with a Vietnamese name: exit status 0, the document changed.
#    Beside a stand-in CapCut.exe, splicora-cli.exe names the running
#    CapCut on standard error and goes on.
# 3. splicora.exe starts with the windows platform plugin on Xvfb, with a
#    config.json naming that projects folder: a top-level window titled
#    "Splicora" appears and draws (not blank); its picture is kept as
#    PICTURES_DIR/windows-main.png.
# 4. The same at 150 % (Wine's screen at 144 dpi), without config.json, over
#    CapCut's default projects folder under %LOCALAPPDATA%:
#    PICTURES_DIR/windows-main-150.png, and the window is 1.5 times larger.
#
# Real projects come from ../shared/fixtures/real; without them the sample
# projects stand in (said in the output). Exits non-zero on any failure.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
zip="$(realpath "${1:?usage: $0 ZIP [PICTURES_DIR]}")"
pictures="$(realpath -m "${2:-$repo/docs/screenshots}")"
mkdir -p "$pictures"

work="$repo/build/windows/smoke"
rm -rf "$work"
mkdir -p "$work"
prefix="$repo/build/windows/wine-smoke"
wine_run=("$repo/scripts/wine-run" "$prefix")
say() { echo "smoke: $*"; }
fail() { echo "smoke: FAILED: $*" >&2; exit 1; }

# ---- 1. the package in a Vietnamese folder ----
apps="$work/Ứng dụng của tôi"
python3 - "$zip" "$apps" <<'PY'
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
pkg="$(find "$apps" -mindepth 1 -maxdepth 1 -type d -name 'Splicora-*-win64' | head -n1)"
[ -n "$pkg" ] || fail "the ZIP holds no Splicora-*-win64 folder"
for program in splicora.exe splicora-cli.exe; do
  [ -f "$pkg/$program" ] || fail "$program is not in the package"
  osslsigncode extract-signature -in "$pkg/$program" -out "$work/$program.sig" >/dev/null 2>&1 ||
    fail "$program is not signed"
done
for needed in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll platforms/qwindows.dll \
              tls/qschannelbackend.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll README.txt \
              licenses/Qt-LGPL-3.0.txt; do
  [ -f "$pkg/$needed" ] || fail "$needed is not in the package"
done
say "unzipped into $pkg; both programs signed"

# ---- the projects: copies of real ones in a folder with a Vietnamese name ----
projects="$work/Dự án CapCut"
mkdir -p "$projects"
real="$repo/../shared/fixtures/real"
if [ -d "$real" ]; then
  for fixture in cc150-win-multitrack-transitions cc380-win-keyframes-audio cc770-win-timelines-layout \
                 lv550-win-photo-audio lv560-win-audio-tracks; do
    cp -r "$real/$fixture" "$projects/"
  done
  mv "$projects/cc150-win-multitrack-transitions" "$projects/Video số 1 – chuyển cảnh"
  split_project="$projects/Video số 1 – chuyển cảnh"
  say "projects: copies of 5 real projects"
else
  say "../shared/fixtures/real is absent: the sample projects stand in for real ones"
  cp -r "$repo/samples/projects/." "$projects/"
  first="$(find "$projects" -mindepth 1 -maxdepth 1 -type d | sort | head -n1)"
  mv "$first" "$projects/Video số 1"
  split_project="$projects/Video số 1"
fi
count="$(find "$projects" -mindepth 2 -maxdepth 2 -name draft_meta_info.json | wc -l)"

# ---- 2. the command line splits a real draft ----
before="$(sha256sum "$split_project/draft_content.json" | cut -d' ' -f1)"
set +e
(cd "$work" && "${wine_run[@]}" "$pkg/splicora-cli.exe" split "Z:$split_project") >"$work/cli.out" 2>"$work/cli.err"
status=$?
set -e
after="$(sha256sum "$split_project/draft_content.json" | cut -d' ' -f1)"
[ "$status" = 0 ] || { cat "$work/cli.out" "$work/cli.err" >&2; fail "splicora-cli.exe split exited with $status"; }
[ "$before" != "$after" ] || { cat "$work/cli.out" >&2; fail "splicora-cli.exe split left the document as it was"; }
say "splicora-cli.exe split \"$(basename "$split_project")\": $(grep -c . "$work/cli.out") lines, document changed"

# ---- 2b. a running CapCut is named ----
# A stand-in named CapCut.exe that only waits; splicora-cli.exe must find it
# through the system's process list, say so on standard error and go on.
cat >"$work/stand_in.c" <<'C'
#include <windows.h>
int main(void) { Sleep(120000); return 0; }
C
x86_64-w64-mingw32-gcc-posix -O2 -s -o "$work/CapCut.exe" "$work/stand_in.c" || fail "could not build the CapCut stand-in"
"${wine_run[@]}" "$work/CapCut.exe" >/dev/null 2>&1 &
stand_in=$!
# Wine starts it in the background: ask again until it is up (a mute
# already done changes nothing and exits 0).
named=""
for _ in $(seq 1 30); do
  set +e
  (cd "$work" && "${wine_run[@]}" "$pkg/splicora-cli.exe" mute "Z:$split_project") >"$work/mute.out" 2>"$work/mute.err"
  status=$?
  set -e
  [ "$status" = 0 ] || break
  if grep -q 'CapCut đang chạy' "$work/mute.err"; then named=1; break; fi
  sleep 0.5
done
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
wait "$stand_in" 2>/dev/null || true
[ "$status" = 0 ] || { cat "$work/mute.out" "$work/mute.err" >&2; fail "splicora-cli.exe mute exited with $status beside a running CapCut"; }
[ -n "$named" ] || { cat "$work/mute.err" >&2; fail "splicora-cli.exe did not name the running CapCut (a CapCut.exe stand-in)"; }
say "a running CapCut.exe (stand-in) named on standard error; the mute went on"

# ---- the virtual display ----
# shellcheck source=tests/windows/display.sh
source "$repo/tests/windows/display.sh"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
start_display "$work" || fail "no virtual display"

# Starts the window, waits for it, keeps its picture; prints its width.
run_window() {  # picture, log
  local picture="$1" log="$2" id width
  (cd "$pkg" && SPLICORA_UPDATE_URL="" "${wine_run[@]}" "$pkg/splicora.exe" >"$log" 2>&1) &
  local runner=$!
  if ! id="$(wait_for_window)"; then
    DISPLAY="$SPLICORA_WINE_DISPLAY" xwininfo -root -tree >&2 || true
    cat "$log" >&2
    fail "no window titled \"Splicora\" appeared"
  fi
  DISPLAY="$SPLICORA_WINE_DISPLAY" xwd -id "$id" -silent >"$work/window.xwd"
  python3 "$repo/tests/windows/xwd_to_png.py" "$work/window.xwd" "$picture" --min-colours 16 >&2
  width="$(DISPLAY="$SPLICORA_WINE_DISPLAY" xwininfo -id "$id" | sed -n 's/^ *Width: //p')"
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  wait "$runner" 2>/dev/null || true
  echo "$width"
}

# ---- 3. the window over the Vietnamese projects folder ----
"${wine_run[@]}" cmd /c exit 0 >/dev/null 2>&1 || true   # the prefix exists before the clock starts
python3 - "$pkg/config.json" "Z:${projects//\//\\}" <<'PY'
import json, sys
with open(sys.argv[1], "w", encoding="ascii") as f:
    json.dump({"capcut_path": sys.argv[2], "export_path": ""}, f, indent=4)
PY
width_100="$(run_window "$pictures/windows-main.png" "$work/window-100.log")"
say "the main window \"Splicora\" opened over \"$(basename "$projects")\" ($count projects), ${width_100} px wide: $pictures/windows-main.png"

# ---- 4. 150 %, over CapCut's default folder under %LOCALAPPDATA% ----
rm -f "$pkg/config.json"
"${wine_run[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
local_app_data="$("${wine_run[@]}" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')"
local_unix="$(WINEPREFIX="$prefix" "$repo/scripts/wine-run" "$prefix" winepath -u "$local_app_data" 2>/dev/null | tr -d '\r')"
[ -d "$local_unix" ] || fail "no %LOCALAPPDATA% folder in the Wine prefix ($local_app_data -> $local_unix)"
capcut="$local_unix/CapCut/User Data/Projects/com.lveditor.draft"
mkdir -p "$capcut"
cp -r "$projects/." "$capcut/"
set +e
width_150="$(run_window "$pictures/windows-main-150.png" "$work/window-150.log")"
status=$?
set -e
"${wine_run[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
[ "$status" = 0 ] || exit "$status"
python3 - "$width_100" "$width_150" <<'PY' || fail "at 150 % the window is not 1.5 times as wide (${width_100} -> ${width_150} px)"
import sys
a, b = map(int, sys.argv[1:])
sys.exit(0 if abs(b / a - 1.5) < 0.1 else 1)
PY
say "at 150 % the window is ${width_150} px wide (${width_100} at 100 %): $pictures/windows-main-150.png"
say "passed"
