# Helpers shared by the desktop test scripts: a work folder, checks, waiting, and finding
# and driving windows of the virtual display. Sourced after the script has put itself under
# xvfb-run.

WORK=$(mktemp -d /tmp/orvane-desktop-test.XXXXXX)
FAILURES=0
SHELL_PID=
CASE=

# Ends only what this script started: the current shell and the stand-ins it recorded.
cleanup() {
  if [[ -n "$SHELL_PID" ]]; then
    pkill -9 -P "$SHELL_PID" 2>/dev/null
    kill -9 "$SHELL_PID" 2>/dev/null
  fi
  local pid_file pid
  for pid_file in "$WORK"/*/state/pid; do
    [[ -f "$pid_file" ]] || continue
    pid=$(cat "$pid_file")
    [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$WORK/"* ]] && kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$CASE] $*" >&2
  FAILURES=$((FAILURES + 1))
  if [[ -f "$WORK/$CASE/stderr" ]]; then
    echo "---- shell stderr ----" >&2
    cat "$WORK/$CASE/stderr" >&2
    echo "----------------------" >&2
  fi
}
pass() { echo "ok   [$CASE] $*"; }
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# wait_until <seconds> <command...>: polls every 0.1 s.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1; }
size_of() { xdotool getwindowgeometry "$1" | grep -o 'Geometry: .*'; }
# The main window: the one titled "Orvane" at its initial size.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null); do
    [[ "$(size_of "$w")" == "Geometry: 1280x800" ]] && echo "$w"
  done | head -n 1
}
has_visible_window() { [[ -n "$(visible_window "$1")" ]]; }
# The windows titled "Orvane" other than the main window: the page's alert and confirm boxes.
page_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null); do
    [[ "$(size_of "$w")" != "Geometry: 1280x800" ]] && echo "$w"
  done | tail -n 1
}
has_page_dialog() { [[ -n "$(page_dialog)" ]]; }
press() { # press <window> <key>
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}
absent() { ! "$@"; }
between() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
file_has() { [[ -f "$1" ]] && grep -qxF -- "$2" "$1"; }
shell_ended() { ! kill -0 "$SHELL_PID" 2>/dev/null; }
process_gone() { ! kill -0 "$1" 2>/dev/null || [[ "$(ps -o stat= -p "$1")" == Z* ]]; }
exit_code() { wait "$SHELL_PID"; echo $?; }

# start_shell <stand-in mode> [data root]
start_shell() {
  local dir="$WORK/$CASE"
  (
    cd "$dir" || exit 1
    exec env LC_ALL=C.UTF-8 STANDIN_MODE="$1" STANDIN_STATE="$dir/state" XDG_DATA_HOME="${2:-$dir/data}" \
      XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
      "$dir/bin/orvane" > "$dir/stdout" 2> "$dir/stderr" < /dev/null
  ) &
  SHELL_PID=$!
}

finish_shell() { # finish_shell <expected exit code>
  if wait_until 20 shell_ended; then
    local code
    code=$(exit_code)
    check "exit code $code (expected $1)" [ "$code" = "$1" ]
  else
    fail "the shell did not end"
    kill -9 "$SHELL_PID" 2>/dev/null
  fi
  SHELL_PID=
}

