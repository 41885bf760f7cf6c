#!/usr/bin/env bash
# Tries the Linux packages: their contents here, then in a minimal Debian 12 root made with
# mmdebstrap from this machine's Debian mirror: the .deb installed with apt and run, purged,
# and the tarball unpacked and run by a plain user (inside-root.sh).
# Usage: test-package.sh <folder of the packages> <cache folder for downloaded packages>
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1")
cache=$(realpath -m "$2")
started=$SECONDS

die() { printf 'FAIL %s\n' "$*" >&2; exit 1; }
ok() { printf 'ok   %s\n' "$*"; }

shopt -s nullglob
debs=("$dist"/orvane_*_amd64.deb)
tarballs=("$dist"/orvane-*-linux-x86_64.tar.gz)
shopt -u nullglob
((${#debs[@]} == 1 && ${#tarballs[@]} == 1)) || die "expected one .deb and one tarball in $dist (make package)"
deb=${debs[0]}
tarball=${tarballs[0]}
version=$(dpkg-deb -f "$deb" Version)
[[ "$(basename "$tarball")" == "orvane-$version-linux-x86_64.tar.gz" ]] || die "the tarball is not of version $version"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- contents, read here -------------------------------------------------------------------
[[ "$(dpkg-deb -f "$deb" Package)" == orvane && "$(dpkg-deb -f "$deb" Architecture)" == amd64 ]] ||
  die "unexpected package name or architecture"
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line.
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for lib in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libsodium23 fonts-dejavu-core; do
  grep -qxF "$lib" <<<"$depends_names" || die "Depends lacks $lib: $depends"
done
ok "control: orvane $version amd64, Depends from the linked libraries"

dpkg-deb -x "$deb" "$work/deb"
[[ "$(readlink "$work/deb/usr/bin/orvane")" == ../lib/orvane/orvane ]] || die "/usr/bin/orvane is not a link to ../lib/orvane/orvane"
desktop="$work/deb/usr/share/applications/ch.orvane.app.desktop"
desktop-file-validate "$desktop" || die "the desktop entry is not valid"
grep -qx 'Comment=Planifier, documenter et suivre votre Travail Pratique Individuel' "$desktop" || die "desktop entry without its French comment"
grep -qx 'Exec=orvane' "$desktop" && grep -qx 'Icon=ch.orvane.app' "$desktop" || die "desktop entry does not start orvane with its icon"
for size in 32 128; do
  icon="$work/deb/usr/share/icons/hicolor/${size}x${size}/apps/ch.orvane.app.png"
  [[ "$(identify -format '%m %wx%h' "$icon")" == "PNG ${size}x${size}" ]] || die "icon $icon is not a ${size} px PNG"
done
# The logo drawn: rounded (transparent corner), violet at the top left, green at the bottom right.
pixel() { convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)] %[fx:int(255*a)]' info:; }
icon="$work/deb/usr/share/icons/hicolor/128x128/apps/ch.orvane.app.png"
read -r _ _ _ corner_alpha <<<"$(pixel "$icon" 0 0)"
read -r _ tl_green tl_blue _ <<<"$(pixel "$icon" 12 12)"
read -r _ br_green br_blue _ <<<"$(pixel "$icon" 115 115)"
((corner_alpha < 128 && tl_blue > tl_green && br_green > br_blue)) ||
  die "the icon does not show the logo ($(pixel "$icon" 0 0) / $(pixel "$icon" 12 12) / $(pixel "$icon" 115 115))"
ok "link, desktop entry (French comment) and 32/128 px icons from the logo"

for exe in "$work/deb/usr/lib/orvane/orvane" "$work/deb/usr/lib/orvane/desktop-api"; do
  sections=$(readelf -S -W "$exe")
  ! grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections" || die "$exe is not stripped"
done
ok "both programs stripped"

tar -tzvf "$tarball" > "$work/tar-list"
! grep -vE ' orvane/' "$work/tar-list" || die "the tarball holds files outside orvane/"
grep -qE '^-rwxr-xr-x 0/0 .* orvane/orvane$' "$work/tar-list" || die "orvane/orvane is not an executable owned by root in the tarball"
grep -qE '^-rwxr-xr-x 0/0 .* orvane/desktop-api$' "$work/tar-list" || die "orvane/desktop-api missing from the tarball"
grep -qE '^-rw-r--r-- 0/0 .* orvane/CHANGELOG.md$' "$work/tar-list" || die "orvane/CHANGELOG.md missing from the tarball"
[[ -f "$work/deb/usr/lib/orvane/CHANGELOG.md" ]] || die "CHANGELOG.md missing from the .deb"
ok "tarball: everything under orvane/, programs executable"

# ---- the minimal Debian 12 root ------------------------------------------------------------
# The machine's own Debian mirror: every Debian source apt knows for bookworm (main suite,
# updates and security), as apt itself reports them.
apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(COMPONENT) $(ORIGIN)' 'Identifier: Packages' |
  awk '$4 == "Debian" && $2 ~ /^bookworm(-updates|-security)?$/ && $3 == "main" { print "deb " $1 " " $2 " main" }' |
  sort -u > "$work/sources.list"
grep -q ' bookworm main' "$work/sources.list" ||
  die "apt knows no Debian 12 (bookworm) mirror on this machine: run apt-get update, or add one to its sources"

mkdir -p "$cache"
# Where the packages and the checks go inside the root.
inside=/srv/package-test
chmod 0644 "$deb" "$tarball"
echo "test-package: bootstrapping Debian 12 (downloaded packages cached in $cache)"
# dpkg without fsync: the root is thrown away at the end.
mmdebstrap --variant=apt --quiet --dpkgopt=force-unsafe-io \
  --include=xvfb,xdotool,curl \
  --skip=download/empty --skip=essential/unlink \
  --setup-hook='mkdir -p "$1"/var/cache/apt/archives/' \
  --setup-hook="sync-in '$cache' /var/cache/apt/archives/" \
  --customize-hook="mkdir -m 0755 -p \"\$1$inside\"" \
  --customize-hook="copy-in '$deb' '$tarball' '$here/inside-root.sh' $inside" \
  --customize-hook="chmod 0755 \"\$1$inside/inside-root.sh\"" \
  --customize-hook="chroot \"\$1\" bash $inside/inside-root.sh install $inside/$(basename "$deb")" \
  --customize-hook='chroot "$1" apt-get autoclean -qq' \
  --customize-hook="find '$cache' -maxdepth 1 -name '*.deb' -delete" \
  --customize-hook="sync-out /var/cache/apt/archives '$cache'" \
  --customize-hook="chroot \"\$1\" bash $inside/inside-root.sh check $inside/$(basename "$deb") $inside/$(basename "$tarball") $version" \
  bookworm /dev/null "$work/sources.list"

echo
echo "test-package: all checks passed in $((SECONDS - started)) s"
