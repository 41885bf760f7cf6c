#!/usr/bin/env bash
# Runs inside the minimal Debian root that test-package.sh builds.
#   inside-root.sh install <deb>             installs the package with apt (as root)
#   inside-root.sh check <deb> <tarball> <version>
#       the installed package run by a user, its removal, then the tarball unpacked and run by
#       the same plain user
#   inside-root.sh run <folder> <command>    (as the user) the service alone, then the shell
set -euo pipefail

USER_NAME=apprenti
step() { printf '\n== %s\n' "$*"; }
ok() { printf 'ok   %s\n' "$*"; }
die() { printf 'FAIL %s\n' "$*" >&2; exit 1; }
wait_until() { # wait_until <seconds> <command...>
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# Every library of both programs is found.
check_libraries() {
  local exe out
  for exe in "$1/orvane" "$1/desktop-api"; do
    out=$(ldd "$exe") || die "ldd $exe failed"
    if grep -q 'not found' <<<"$out"; then
      grep 'not found' <<<"$out" >&2
      die "libraries missing for $exe"
    fi
  done
  ok "ldd finds every library of orvane and desktop-api"
}

check_installation() { # check_installation <folder> <package kind> <version>
  local dir=$1 f
  for f in orvane desktop-api; do [[ -x "$dir/$f" ]] || die "$dir/$f is not an executable"; done
  [[ -f "$dir/web-dist/index.html" ]] || die "$dir/web-dist/index.html missing"
  [[ "$(cat "$dir/VERSION")" == "$3" ]] || die "VERSION holds '$(cat "$dir/VERSION")', expected $3"
  [[ "$(cat "$dir/package-kind")" == "$2" ]] || die "package-kind holds '$(cat "$dir/package-kind")', expected $2"
  ok "$dir: orvane, desktop-api, web-dist, VERSION $3, package-kind $2"
}

# ---- as the user: the service in desktop mode, then the shell's window -------------------
run_service() { # run_service <folder>
  local dir=$1 work port secret
  work=$(mktemp -d)
  secret=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  IS_DESKTOP=true DATA_DIR="$work/data" UPLOADS_DIR="$work/uploads" DIST_PATH="$dir/web-dist" \
    DISABLE_ENCRYPTION=true NODE_ENV=production ORVANE_DESKTOP_SECRET="$secret" \
    "$dir/desktop-api" >"$work/stdout" 2>"$work/stderr" </dev/null &
  local pid=$!
  wait_until 15 grep -qE '^PORT=[0-9]+$' "$work/stdout" || { cat "$work/stderr" >&2; die "desktop-api announced no port"; }
  port=$(grep -oE '^PORT=[0-9]+$' "$work/stdout" | head -n 1 | cut -d= -f2)
  ok "desktop-api in desktop mode announced PORT=$port"

  local base="http://127.0.0.1:$port" page script
  page=$(curl -fsS "$base/") || die "GET / failed"
  grep -q '<div id="root">' <<<"$page" || die "GET / is not the web UI's page"
  script=$(grep -oE 'src="/assets/[^"]+\.js"' <<<"$page" | head -n 1 | cut -d'"' -f2)
  [[ -n "$script" ]] || die "the page names no script"
  curl -fsS -o /dev/null -w '%{content_type}' "$base$script" | grep -q javascript || die "GET $script failed"
  curl -fsS -H "Cookie: orvane_desktop=$secret" "$base/api/auth/get-session" | grep -q '"user"' ||
    die "no local session from the service"
  ok "page, its script and the local session served from $dir/web-dist"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}

run_shell() { # run_shell <command>
  local command=$1 work display
  work=$(mktemp -d)
  # A display number of its own: the abstract X sockets are shared with the host's network.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  local xvfb=$!
  wait_until 20 test -s "$work/display" || die "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"

  mkdir -p "$work/data" "$work/config" "$work/cache"
  setsid env LC_ALL=C.UTF-8 XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    "$command" >"$work/stdout" 2>"$work/stderr" </dev/null &
  local shell=$!
  main_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null); do
      xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1280x800' && return 0
    done
    return 1
  }
  wait_until 60 main_window || { cat "$work/stderr" >&2; die "no Orvane window appeared"; }
  ok "the window of $command appeared"
  # The web view loaded the page from the service and its script ran.
  wait_until 60 grep -qE '^\[sidecar stderr\] GET /api/auth/get-session [0-9]+ ' "$work/stderr" ||
    { cat "$work/stderr" >&2; die "the window did not load the web UI"; }
  ok "the window loaded the web UI from the service"
  kill -TERM -- "-$shell" 2>/dev/null || true
  wait_until 15 bash -c "! kill -0 -- -$shell 2>/dev/null" || kill -KILL -- "-$shell" 2>/dev/null || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}

as_user() { runuser -u "$USER_NAME" -- env HOME="/home/$USER_NAME" bash "$0" "$@"; }

mode=$1
shift
case "$mode" in
  install)
    step "install $(basename "$1") with apt"
    log=$(mktemp)
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" >"$log" 2>&1 ||
      { cat "$log" >&2; die "apt-get install failed"; }
    ok "installed with $(grep -c '^Setting up ' "$log") packages set up"
    ;;
  check)
    deb=$1 tarball=$2 version=$3
    id "$USER_NAME" >/dev/null 2>&1 || useradd -m -s /bin/bash "$USER_NAME"
    chmod 0644 "$tarball"

    step "Debian package"
    dpkg-query -W -f='${Status}\n' orvane | grep -qx 'install ok installed' || die "orvane is not installed"
    check_installation /usr/lib/orvane deb "$version"
    [[ "$(readlink -f /usr/bin/orvane)" == /usr/lib/orvane/orvane ]] || die "/usr/bin/orvane does not lead to /usr/lib/orvane/orvane"
    for f in /usr/share/applications/ch.orvane.app.desktop /usr/share/icons/hicolor/32x32/apps/ch.orvane.app.png \
      /usr/share/icons/hicolor/128x128/apps/ch.orvane.app.png /usr/share/doc/orvane/copyright; do
      [[ -f "$f" ]] || die "$f missing"
    done
    ok "/usr/bin/orvane, the desktop entry, the icons and the copyright are installed"
    check_libraries /usr/lib/orvane
    as_user run /usr/lib/orvane /usr/bin/orvane

    step "apt-get purge"
    log=$(mktemp)
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q orvane >"$log" 2>&1 || { cat "$log" >&2; die "apt-get purge failed"; }
    ! dpkg-query -W -f='${Status}\n' orvane 2>/dev/null | grep -q installed || die "orvane is still installed"
    for f in /usr/lib/orvane /usr/bin/orvane /usr/share/applications/ch.orvane.app.desktop \
      /usr/share/icons/hicolor/32x32/apps/ch.orvane.app.png /usr/share/icons/hicolor/128x128/apps/ch.orvane.app.png \
      /usr/share/doc/orvane; do
      [[ ! -e "$f" && ! -L "$f" ]] || die "$f is left after the purge"
    done
    ok "nothing left in /usr/lib/orvane, /usr/bin, the menu or the icons"

    step "tarball, as a plain user"
    as_user tarball "$tarball" "$version"
    ;;
  tarball)
    tarball=$1 version=$2
    apps="$HOME/Applications"
    mkdir -p "$apps"
    tar -xzf "$tarball" -C "$apps"
    [[ "$(ls -A "$apps")" == orvane ]] || die "the tarball holds more than orvane/"
    check_installation "$apps/orvane" tarball "$version"
    [[ -O "$apps/orvane/orvane" && -w "$apps/orvane" ]] || die "the unpacked files are not the user's own"
    check_libraries "$apps/orvane"
    bash "$0" run "$apps/orvane" "$apps/orvane/orvane"
    ;;
  run)
    run_service "$1"
    run_shell "$2"
    ;;
  *)
    die "unknown mode $mode"
    ;;
esac
