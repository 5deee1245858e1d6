# shellcheck shell=bash
# The virtual display that the Windows tests show Wine's windows on, and the
# wait for Splicora's main window there. Sourced by smoke_test.sh and
# installer_test.sh:
#
#   start_display FOLDER  starts Xvfb (its log and display number in FOLDER),
#                         exports SPLICORA_WINE_DISPLAY for scripts/wine-run
#                         and sets xvfb_pid, which the caller ends; says why
#                         on standard error and returns 1 when Xvfb does not
#                         start
#   wait_for_window       waits up to 2 minutes for a mapped top-level window
#                         titled exactly "Splicora" and prints its id

start_display() {  # folder
  Xvfb -displayfd 5 -screen 0 2400x1600x24 -nolisten tcp 5>"$1/display" >"$1/xvfb.log" 2>&1 &
  # shellcheck disable=SC2034  # the caller ends it
  xvfb_pid=$!
  local display_number=""
  for _ in $(seq 1 100); do
    display_number="$(tr -dc 0-9 <"$1/display" 2>/dev/null)"
    [ -n "$display_number" ] && break
    sleep 0.2
  done
  if [ -z "$display_number" ]; then
    echo "Xvfb did not start ($(cat "$1/xvfb.log"))" >&2
    return 1
  fi
  export SPLICORA_WINE_DISPLAY=":$display_number"
}

wait_for_window() {
  local id=""
  for _ in $(seq 1 120); do
    id="$(DISPLAY="$SPLICORA_WINE_DISPLAY" xwininfo -root -tree 2>/dev/null |
          sed -n 's/^ *\(0x[0-9a-f]*\) "Splicora": .*/\1/p' | head -n1)"
    if [ -n "$id" ]; then
      # Mapped and of its full size: give the first paint a moment.
      if DISPLAY="$SPLICORA_WINE_DISPLAY" xwininfo -id "$id" | grep -q "IsViewable"; then
        sleep 3
        echo "$id"
        return 0
      fi
    fi
    sleep 1
  done
  return 1
}
