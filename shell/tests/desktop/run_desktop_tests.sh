#!/usr/bin/env bash
# Runs the real shell in a virtual display against the stand-in service and drives its real
# dialogs with xdotool. Usage: run_desktop_tests.sh <orvane> <stand-in service> <x11_close_window>
set -uo pipefail

if [[ -z "${ORVANE_TEST_DISPLAY:-}" ]]; then
  exec env ORVANE_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    bash "$0" "$@"
fi

ORVANE=$(realpath "$1")
STANDIN=$(realpath "$2")
CLOSE_WINDOW=$(realpath "$3")
source "$(dirname "$0")/desktop_test_lib.sh"

# new_case <name>: a fresh installation (shell, stand-in as desktop-api), data and state.
new_case() {
  CASE=$1
  local dir="$WORK/$CASE"
  mkdir -p "$dir/bin" "$dir/state" "$dir/data" "$dir/config" "$dir/cache"
  cp "$ORVANE" "$dir/bin/orvane"
  cp "$STANDIN" "$dir/bin/desktop-api"
  # The system's default handler for web, mail and phone links: records the address.
  mkdir -p "$dir/data/applications"
  cat > "$dir/bin/record-link" <<SCRIPT
#!/bin/sh
echo "\$1" >> "$dir/state/opened.log"
SCRIPT
  chmod +x "$dir/bin/record-link"
  cat > "$dir/data/applications/record-link.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Record link
Exec=$dir/bin/record-link %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;x-scheme-handler/ftp;
DESKTOP
  cat > "$dir/config/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=record-link.desktop
x-scheme-handler/https=record-link.desktop
x-scheme-handler/mailto=record-link.desktop
x-scheme-handler/tel=record-link.desktop
x-scheme-handler/ftp=record-link.desktop
MIME
}

no_stand_in_left() { ! pgrep -f "^$WORK/$CASE/bin/desktop-api" > /dev/null; }

# ---------------------------------------------------------------------------------------
new_case page
start_shell serve
dir="$WORK/$CASE"
wait_until 30 grep -q '^location=' "$dir/state/reports.log" 2>/dev/null || fail "the page did not run"
port=$(sed -n 's/^\[sidecar stdout\] PORT=\([0-9]*\)$/\1/p' "$dir/stderr")
standin_pid=$(cat "$dir/state/pid")
secret=$(tr '\0' '\n' < "/proc/$standin_pid/environ" | sed -n 's/^ORVANE_DESKTOP_SECRET=//p')

main=$(main_window)
check "main window shown at 1280x800" [ -n "$main" ]
read -r _ x y < <(xdotool getwindowgeometry --shell "$main" | tr '\n' ' ' | sed 's/.*X=\([0-9]*\) Y=\([0-9]*\).*/_ \1 \2/')
page_pixel() { import -window root -depth 8 -crop "1x1+$((x + 200))+$((y + 600))" txt:- 2>/dev/null | grep -o 'srgb([0-9,]*)' | head -n1; }
page_painted() { [ "$(page_pixel)" = "srgb(18,52,86)" ]; }  # the test page's #123456
check "the page is painted in the window" wait_until 20 page_painted
check "first request carried the session cookie" file_has "$dir/state/requests.log" "GET / cookie=ok"
check "every request carried the session cookie" [ -z "$(grep -v 'cookie=ok$' "$dir/state/requests.log")" ]
check "secret is 43 characters" file_has "$dir/state/environment" "SECRET_LENGTH=43"
check "secret handed to the service" [ ${#secret} -eq 43 ]
check "secret never logged" absent grep -qF -- "$secret" "$dir/stderr" "$dir/stdout"
for line in "DATA_DIR=$dir/data/ch.orvane.app" "UPLOADS_DIR=$dir/data/ch.orvane.app/uploads" \
  "DIST_PATH=$dir/bin/web-dist" "DISABLE_ENCRYPTION=true" "IS_DESKTOP=true" "NODE_ENV=production"; do
  check "service environment $line" file_has "$dir/state/environment" "$line"
done
check "data and uploads folders created" [ -d "$dir/data/ch.orvane.app/uploads" ]
check "output relayed line by line" file_has "$dir/stderr" "[sidecar stdout] stand-in starting"
check "invalid UTF-8 replaced, trailing blanks trimmed" \
  file_has "$dir/stderr" "[sidecar stderr] caf$(printf '\xef\xbf\xbd') sur stderr"
for report in "bridge=object" "name=Orvane" "version=3.2.2" \
  "spawn=Commande non autorisée : shell.spawn" "ask=Commande non autorisée : dialog.ask" \
  "updater=null" "install=Les mises à jour ne sont pas disponibles dans cette version." \
  "forged=Appel refusé : clé d'invocation invalide." "location=http://127.0.0.1:$port/"; do
  check "page saw $report" file_has "$dir/state/reports.log" "$report"
done
wait_until 15 file_has "$dir/state/opened.log" "https://example.invalid/aide"
check "_blank web link opened in the system handler" file_has "$dir/state/opened.log" "https://example.invalid/aide"
check "_blank ftp link not handed over" absent grep -q '^ftp:' "$dir/state/opened.log"

touch "$dir/state/go"
wait_until 20 has_page_dialog || fail "no confirm box"
press "$(page_dialog)" Escape
check "cancelled confirm answers false" wait_until 20 file_has "$dir/state/reports.log" "confirm1=false"
wait_until 20 has_page_dialog || fail "no second confirm box"
press "$(page_dialog)" Return
check "accepted confirm answers true" wait_until 20 file_has "$dir/state/reports.log" "confirm2=true"
check "the page goes on while the alert is open" wait_until 20 file_has "$dir/state/reports.log" "after-alert"
check "alert box is shown" has_page_dialog
press "$(page_dialog)" Return
check "alert box closes" wait_until 15 absent has_page_dialog

"$CLOSE_WINDOW" "$main"
finish_shell 0
check "closing the window stopped the service" wait_until 15 process_gone "$standin_pid"
check "no stand-in left behind" no_stand_in_left

# ---------------------------------------------------------------------------------------
new_case killed
start_shell serve
dir="$WORK/$CASE"
wait_until 30 grep -q '^location=' "$dir/state/reports.log" 2>/dev/null || fail "the page did not run"
kill -9 "$(cat "$dir/state/pid")"
check "service stopped dialog" wait_until 20 has_visible_window "Orvane — service arrêté"
check "termination logged" grep -qxF "[sidecar terminated after startup] code: none, signal: 9" "$dir/stderr"
check "the application waits for the dialog" bash -c "sleep 0.5; kill -0 $SHELL_PID"
press "$(visible_window "Orvane — service arrêté")" Return
finish_shell 1

# ---------------------------------------------------------------------------------------
new_case silent
start_shell silent
dir="$WORK/$CASE"
wait_until 15 test -f "$dir/state/pid"
started=$(date +%s%3N)
wait_until 20 has_visible_window "Orvane — erreur de démarrage"
elapsed=$(($(date +%s%3N) - started))
# Five seconds from the start of the wait; generous above for a busy machine.
check "start-up dialog after about 5 s (${elapsed} ms)" between "$elapsed" 4500 12000
check "no main window" [ -z "$(main_window)" ]
check "lines before the deadline relayed" file_has "$dir/stderr" "[sidecar stdout] still preparing 2"
check "fatal line logged" grep -qF "[orvane] fatal: Impossible de démarrer le service Orvane." "$dir/stderr"
check "service stopped before the dialog" wait_until 10 process_gone "$(cat "$dir/state/pid")"
press "$(visible_window "Orvane — erreur de démarrage")" Return
finish_shell 1
check "no stand-in left behind" no_stand_in_left

# ---------------------------------------------------------------------------------------
new_case early-exit
start_shell exit
dir="$WORK/$CASE"
check "start-up dialog when the service ends during the wait" \
  wait_until 15 has_visible_window "Orvane — erreur de démarrage"
check "termination during start-up logged" \
  grep -qxF "[sidecar terminated during startup] code: 3, signal: none" "$dir/stderr"
press "$(visible_window "Orvane — erreur de démarrage")" Return
finish_shell 1

# ---------------------------------------------------------------------------------------
new_case missing-service
dir="$WORK/$CASE"
rm "$dir/bin/desktop-api"
start_shell serve
check "start-up error dialog" wait_until 20 has_visible_window "Orvane — erreur au démarrage"
check "fatal line names the missing file" \
  grep -qF "[orvane] fatal: Impossible de démarrer le processus local Orvane." "$dir/stderr"
check "system's description of a missing file" grep -qF "No such file or directory" "$dir/stderr"
press "$(visible_window "Orvane — erreur au démarrage")" Return
finish_shell 1

# ---------------------------------------------------------------------------------------
new_case uploads-blocked
dir="$WORK/$CASE"
mkdir -p "$dir/data/ch.orvane.app"
touch "$dir/data/ch.orvane.app/uploads"
start_shell serve
check "start-up error dialog" wait_until 20 has_visible_window "Orvane — erreur au démarrage"
check "message names the uploads folder" \
  grep -qF "[orvane] fatal: Impossible de créer le dossier $dir/data/ch.orvane.app/uploads." "$dir/stderr"
check "no service started" [ ! -f "$dir/state/pid" ]
press "$(visible_window "Orvane — erreur au démarrage")" Return
finish_shell 1

# ---------------------------------------------------------------------------------------
new_case data-blocked
dir="$WORK/$CASE"
touch "$dir/not-a-folder"
start_shell serve "$dir/not-a-folder"
check "start-up error dialog" wait_until 20 has_visible_window "Orvane — erreur au démarrage"
check "message names the data folder" \
  grep -qF "[orvane] fatal: Impossible de créer le dossier $dir/not-a-folder/ch.orvane.app." "$dir/stderr"
press "$(visible_window "Orvane — erreur au démarrage")" Return
finish_shell 1

echo
if ((FAILURES > 0)); then
  echo "$FAILURES check(s) failed"
  exit 1
fi
echo "all desktop checks passed"
