#!/usr/bin/env bash
# The update journey of the real shell in a virtual display: a desktop session with a project,
# the sidebar offers the release published on the loopback server, "Installer et redémarrer"
# is clicked with the mouse, the installation folder is exchanged and the new orvane opens its
# window; a badly signed package ends in the red strip and the old installation still starts.
# Usage: run_update_journey.sh <orvane update test build> <desktop-api> <web-dist> <port> <keys>
#                              <release_server.py> <x11_close_window>
set -uo pipefail

if [[ -z "${ORVANE_TEST_DISPLAY:-}" ]]; then
  exec env ORVANE_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash "$0" "$@"
fi

ORVANE=$(realpath "$1")
SERVICE=$(realpath "$2")
WEB_DIST=$3
PORT=$4
KEYS=$(realpath "$5")
SERVER=$(realpath "$6")
CLOSE_WINDOW=$(realpath "$7")
if [[ ! -f "$WEB_DIST/index.html" ]]; then
  echo "the web UI is not built ($WEB_DIST): skipped"
  exit 77
fi
WEB_DIST=$(realpath "$WEB_DIST")
if ! grep -rqF "Installer et redémarrer" "$WEB_DIST"; then
  echo "the built web UI has no update banner: skipped"
  exit 77
fi
source "$(dirname "$(realpath "$0")")/../desktop/desktop_test_lib.sh"
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1

SERVER_PID=
SETUP_SERVICE_PID=
cleanup_journey() {
  [[ -n "$SERVER_PID" ]] && kill "$SERVER_PID" 2>/dev/null
  [[ -n "$SETUP_SERVICE_PID" ]] && kill "$SETUP_SERVICE_PID" 2>/dev/null
  cleanup
}
trap cleanup_journey EXIT

# The page reports what the sidebar shows through the window title, so that the test can find
# the button on the screen: "journey <release> button <x> <y>", "journey <release> error
# <text>", or "journey <release> page <path>". Only the test's copy of the UI carries it.
reporter() { # reporter <release>
  cat <<HTML
<script>
(() => {
  const bridge = window.__ORVANE__;
  if (!bridge) return;
  let last = "";
  const report = (text) => { if (text !== last) { last = text; bridge.invoke("window.setTitle", { title: text }); } };
  setInterval(() => {
    const banner = document.querySelector('[data-testid="update-banner"]');
    const status = banner ? banner.dataset.status : "none";
    const button = banner && [...banner.querySelectorAll("button")].find((b) => b.textContent.trim() === "Installer et redémarrer");
    if (button) {
      const r = button.getBoundingClientRect();
      const s = window.devicePixelRatio || 1;
      report("journey $1 button " + Math.round((r.left + r.width / 2) * s) + " " + Math.round((r.top + r.height / 2) * s));
    } else if (status === "error") {
      report("journey $1 error " + banner.textContent.replace(/\s+/g, " ").trim());
    } else {
      report("journey $1 " + status + " " + location.pathname);
    }
  }, 200);
})();
</script>
HTML
}

# install_tree <folder> <release>: an installation as a release package lays it out.
install_tree() {
  mkdir -p "$1"
  cp "$ORVANE" "$1/orvane"
  cp "$SERVICE" "$1/desktop-api"
  cp -r "$WEB_DIST" "$1/web-dist"
  reporter "$2" >> "$1/web-dist/index.html"
  echo "$2" > "$1/VERSION"
  echo tarball > "$1/package-kind"
}

digest() { (cd "$1" && find . -printf '%p %y %m %l\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

new_case() {
  CASE=$1
  local dir="$WORK/$CASE"
  mkdir -p "$dir/data" "$dir/config" "$dir/cache" "$dir/served" "$dir/state"
  INSTALL="$dir/apps/orvane"
  install_tree "$INSTALL" 3.2.2
  make_project "$dir"
}

# The project of the local account, saved through the service before the shell starts, so
# that the window opens on the protected layout.
make_project() {
  local dir=$1 secret
  secret=$(head -c 24 /dev/urandom | base64 | tr '+/' '-_')
  env DATA_DIR="$dir/data/ch.orvane.app" UPLOADS_DIR="$dir/data/ch.orvane.app/uploads" DIST_PATH="$INSTALL/web-dist" \
    DISABLE_ENCRYPTION=true IS_DESKTOP=true NODE_ENV=production ORVANE_DESKTOP_SECRET="$secret" \
    "$SERVICE" > "$dir/setup-service.out" 2> "$dir/setup-service.err" &
  SETUP_SERVICE_PID=$!
  wait_until 20 grep -q '^PORT=' "$dir/setup-service.out" || fail "the service did not start for the project"
  local port
  port=$(sed -n 's/^PORT=\([0-9]*\).*/\1/p' "$dir/setup-service.out" | head -n 1)
  local status
  status=$(curl -s -o "$dir/setup-project.json" -w '%{http_code}' -X PUT "http://127.0.0.1:$port/api/project-settings" \
    -H "Origin: http://127.0.0.1:$port" -H 'Content-Type: application/json' -b "orvane_desktop=$secret" \
    --data '{"projectName":"Gestionnaire de comptes AD","candidateName":"Léa Apprentie","companyName":"Entreprise SA",
             "startDate":"2026-03-02","endDate":"2026-03-27","excludedDays":[0,6],"methodology":"hermes",
             "workingHours":null,"journalStartTimePrefill":"auto","sendWeeklyDigest":true}')
  check "project saved for the local account" [ "$status" = 200 ]
  kill "$SETUP_SERVICE_PID"
  wait "$SETUP_SERVICE_PID" 2>/dev/null
  SETUP_SERVICE_PID=
}

# publish <release> <signing key>: the package of <release> and its manifest.
publish() {
  local dir="$WORK/$CASE" pkg="$WORK/$CASE/package"
  rm -rf "$pkg"
  install_tree "$pkg/orvane" "$1"
  echo "$1" > "$pkg/orvane/installed-by-update"
  tar -czf "$dir/served/orvane.tar.gz" -C "$pkg" orvane
  minisign -S -W -s "$KEYS/$2.key" -m "$dir/served/orvane.tar.gz" -x "$dir/served/orvane.tar.gz.minisig" >/dev/null
  local signature
  signature=$(base64 -w0 "$dir/served/orvane.tar.gz.minisig")
  cat > "$dir/served/latest.json" <<JSON
{"version":"$1","notes":"Nouvelle version de test","pub_date":"2026-03-01T08:00:00Z",
 "platforms":{"linux-x86_64":{"url":"https://127.0.0.1:$PORT/orvane.tar.gz","signature":"$signature"},
              "linux-aarch64":{"url":"https://127.0.0.1:$PORT/orvane.tar.gz","signature":"$signature"}}}
JSON
  echo '{"/latest.json":{"file":"latest.json"},"/orvane.tar.gz":{"file":"orvane.tar.gz","rate":2000000}}' \
    > "$dir/served/routes.json"
}

start_release_server() {
  local dir="$WORK/$CASE"
  python3 "$SERVER" --root "$dir/served" --cert "$KEYS/trusted-server.pem" --key "$KEYS/trusted-server.key" \
    --port "$PORT" > "$dir/server.out" 2> "$dir/server.err" &
  SERVER_PID=$!
  wait_until 20 grep -q '^PORT=' "$dir/server.out" || fail "the release server did not start on port $PORT"
}

stop_release_server() {
  kill "$SERVER_PID" 2>/dev/null
  wait "$SERVER_PID" 2>/dev/null
  SERVER_PID=
}

start_installed_shell() {
  local dir="$WORK/$CASE"
  (
    cd "$dir" || exit 1
    exec env LC_ALL=C.UTF-8 XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
      "$INSTALL/orvane" >> "$dir/stdout" 2>> "$dir/stderr" < /dev/null
  ) &
  SHELL_PID=$!
}

# shot <name>: a picture of the screen for whoever runs the test by hand
# (ORVANE_JOURNEY_SCREENSHOTS=<folder>); the page is given a moment to paint.
shot() {
  [[ -n "${ORVANE_JOURNEY_SCREENSHOTS:-}" ]] || return 0
  sleep 5
  import -window root -crop 1280x800+0+0 "$ORVANE_JOURNEY_SCREENSHOTS/$1.png" 2>/dev/null
}

window_titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1; }
has_window_titled() { [[ -n "$(window_titled "$1")" ]]; }

# Clicks the centre of "Installer et redémarrer" as the page reported it.
click_install_button() {
  local w name x y wx wy
  w=$(window_titled '^journey 3\.2\.2 button ')
  name=$(xdotool getwindowname "$w")
  read -r x y <<< "${name#journey 3.2.2 button }"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  wx=$X
  wy=$Y
  xdotool mousemove --sync $((wx + x)) $((wy + y))
  sleep 0.3
  xdotool click 1
}

# ---------------------------------------------------------------------------------------
new_case update-installed
dir="$WORK/$CASE"
publish 3.3.0 release
start_release_server
start_installed_shell
check "the sidebar offers the release" wait_until 90 has_window_titled '^journey 3\.2\.2 button [0-9]+ [0-9]+$'
shot offer
click_install_button
check "the new installation opens its window" wait_until 120 has_window_titled '^journey 3\.3\.0 '
check "the folder holds the new release" file_has "$INSTALL/VERSION" "3.3.0"
check "files of the package are in place" file_has "$INSTALL/installed-by-update" "3.3.0"
check "the shell now runs from the exchanged folder" [ "$(readlink "/proc/$SHELL_PID/exe")" = "$INSTALL/orvane" ]
check "nothing left beside the installation" [ "$(ls -A "$dir/apps")" = "orvane" ]
check "the package was downloaded once" [ "$(grep -c '^GET /orvane.tar.gz$' "$dir/served/requests.log")" = 1 ]
check "no restart failure" absent grep -q 'restart failed' "$dir/stderr"
shot restarted
"$CLOSE_WINDOW" "$(window_titled '^journey 3\.3\.0 ')"
finish_shell 0
stop_release_server

# ---------------------------------------------------------------------------------------
new_case badly-signed
dir="$WORK/$CASE"
publish 3.3.0 other
start_release_server
before=$(digest "$INSTALL")
start_installed_shell
check "the sidebar offers the release" wait_until 90 has_window_titled '^journey 3\.2\.2 button [0-9]+ [0-9]+$'
click_install_button
expected="journey 3.2.2 error Erreur de mise à jour : Signature du paquet invalide : la mise à jour n'a pas été installée."
check "the red strip names the signature" wait_until 120 has_window_titled "^${expected//./\\.}\$"
shot error
check "the installation is untouched" [ "$before" = "$(digest "$INSTALL")" ]
check "nothing left beside the installation" [ "$(ls -A "$dir/apps")" = "orvane" ]
"$CLOSE_WINDOW" "$(window_titled '^journey 3\.2\.2 ')"
finish_shell 0
stop_release_server
start_installed_shell
check "the old installation still starts" wait_until 90 has_window_titled '^journey 3\.2\.2 '
"$CLOSE_WINDOW" "$(window_titled '^journey 3\.2\.2 ')"
finish_shell 0

echo
if ((FAILURES > 0)); then
  echo "$FAILURES check(s) failed"
  exit 1
fi
echo "all update journey checks passed"
