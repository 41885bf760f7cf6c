#!/usr/bin/env bash
# Runs the real shell with the real local API service in a virtual display: the window opens
# on the service, the page gets the local session through the shell's cookie and reaches the
# command bridge, closing the window stops the service, and a dying service closes the
# application. Usage: run_real_service_test.sh <orvane> <desktop-api> <x11_close_window>
set -uo pipefail

if [[ -z "${ORVANE_TEST_DISPLAY:-}" ]]; then
  exec env ORVANE_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    bash "$0" "$@"
fi

ORVANE=$(realpath "$1")
SERVICE=$(realpath "$2")
CLOSE_WINDOW=$(realpath "$3")
source "$(dirname "$0")/desktop_test_lib.sh"

# A web UI of one page: it reads the session and shows the answer in the window title.
new_case() {
  CASE=$1
  local dir="$WORK/$CASE"
  mkdir -p "$dir/bin/web-dist" "$dir/data" "$dir/config" "$dir/cache"
  cp "$ORVANE" "$dir/bin/orvane"
  cp "$SERVICE" "$dir/bin/desktop-api"
  cat > "$dir/bin/web-dist/index.html" <<'HTML'
<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Orvane</title></head><body>
<script>
(async () => {
  let title;
  try {
    const session = await (await fetch("/api/auth/get-session")).json();
    title = session === null ? "session: none" : "session: local";
  } catch (e) {
    title = "session: error";
  }
  await window.__ORVANE__.invoke("window.setTitle", { title });
})();
</script></body></html>
HTML
}

service_pid() { pgrep -P "$SHELL_PID" -x desktop-api | head -n 1; }

# ---------------------------------------------------------------------------------------
new_case real-close
dir="$WORK/$CASE"
start_shell serve
check "the page has the local session" wait_until 30 has_visible_window "session: local"
pid=$(service_pid)
check "service running as the shell's child" [ -n "$pid" ]
check "port announced and relayed" grep -q '^\[sidecar stdout\] PORT=[0-9]*$' "$dir/stderr"
check "database in the data folder" bash -c "ls '$dir/data/ch.orvane.app' | grep -q ."
"$CLOSE_WINDOW" "$(visible_window "session: local")"
finish_shell 0
check "closing the window stopped the service" wait_until 15 process_gone "$pid"

# ---------------------------------------------------------------------------------------
new_case real-killed
dir="$WORK/$CASE"
start_shell serve
check "the page has the local session" wait_until 30 has_visible_window "session: local"
kill -9 "$(service_pid)"
check "service stopped dialog" wait_until 20 has_visible_window "Orvane — service arrêté"
press "$(visible_window "Orvane — service arrêté")" Return
finish_shell 1

echo
if ((FAILURES > 0)); then
  echo "$FAILURES check(s) failed"
  exit 1
fi
echo "all checks with the real service passed"
