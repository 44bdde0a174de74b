# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that need a real X server (bash).
#
# start_xvfb FOLDER [Xvfb option...]
#   Starts an X server of its own. It picks a free display itself and names it
#   once it accepts connections (-displayfd), so tests and other X servers
#   running beside it never race for the same number (as xvfb-run -a can).
#   Returns when the server also answers a client, with XVFB_PID and
#   DISPLAY_NUMBER set and DISPLAY exported; returns 1 with the reason on
#   standard error when it does not start. FOLDER keeps its display number and
#   log. The caller ends the server: kill "$XVFB_PID".
start_xvfb() {
  local folder="$1"
  shift
  Xvfb -displayfd 3 -screen 0 1024x768x24 "$@" 3>"$folder/display" 2>"$folder/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$folder/xvfb.log" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$folder/display" ] || { echo "Xvfb meldet keine Anzeige" >&2; return 1; }
  DISPLAY_NUMBER="$(head -n 1 "$folder/display")"
  export DISPLAY=":$DISPLAY_NUMBER"
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb antwortet nicht auf $DISPLAY" >&2
  return 1
}

# close_when_shown PID TITLE CLOSE_WINDOW
#   Waits up to a minute for a visible window titled exactly TITLE, closes it
#   as the user's close box does (CLOSE_WINDOW, the test tool that sends the
#   window manager's close request), and waits up to ten seconds for process
#   PID to end. Returns 1 with the reason on standard error when no such window
#   shows, it cannot be closed or PID goes on (PID is then ended); the caller
#   reads PID's exit code with wait.
close_when_shown() {
  local pid="$1" title="$2" close_window="$3" window
  window="$(timeout 60 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1)" || true
  if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null || true
    echo "kein Fenster \"$title\"" >&2
    return 1
  fi
  if ! "$close_window" "$window"; then
    kill "$pid" 2>/dev/null || true
    echo "das Fenster \"$title\" lässt sich nicht schließen" >&2
    return 1
  fi
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  echo "das Programm endet nicht, nachdem \"$title\" geschlossen wurde" >&2
  return 1
}
