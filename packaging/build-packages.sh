#!/usr/bin/env bash
# Builds the Linux packages from a release build: a tarball that runs where it is unpacked and
# a Debian package installed under /usr/lib/orvane.
# Usage: build-packages.sh <release build folder> <built web UI folder> <output folder>
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=$(realpath "$1")
web=$(realpath "$2")
dist=$3

die() { echo "package: $*" >&2; exit 1; }

for f in "$build/bin/orvane" "$build/bin/desktop-api" "$build/bin/VERSION" "$web/index.html"; do
  [[ -f "$f" ]] || die "missing $f (build first)"
done
# The version CMake wrote from the project's one version.
version=$(<"$build/bin/VERSION")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "unreadable version '$version' in $build/bin/VERSION"

deb_arch=$(dpkg --print-architecture)
case "$deb_arch" in
  amd64) machine=x86_64 ;;
  arm64) machine=aarch64 ;;
  *) die "no package name for architecture $deb_arch" ;;
esac

# Same sources, same bytes: file times come from the last commit when there is one.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dist"
tarball="$dist/orvane-$version-linux-$machine.tar.gz"
deb="$dist/orvane_${version}_${deb_arch}.deb"
rm -f "$tarball" "$deb"

# stage_app <folder> <package kind>: the installation folder the shell expects.
stage_app() {
  local dest=$1 kind=$2
  mkdir -p "$dest"
  strip --strip-all -o "$dest/orvane" "$build/bin/orvane"
  strip --strip-all -o "$dest/desktop-api" "$build/bin/desktop-api"
  cp -R "$web" "$dest/web-dist"
  # The release notes the service lists (it reads them beside its binary).
  cp "$repo/CHANGELOG.md" "$dest/CHANGELOG.md"
  printf '%s\n' "$version" > "$dest/VERSION"
  printf '%s\n' "$kind" > "$dest/package-kind"
}

# Owner-independent modes: folders and programs 0755, everything else 0644.
normalise_modes() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  local exe
  for exe in "${@:2}"; do chmod 0755 "$exe"; done
}

# ---- tarball: orvane/ with the shell, the service, the web UI and the two marker files.
stage_app "$work/tar/orvane" tarball
normalise_modes "$work/tar" "$work/tar/orvane/orvane" "$work/tar/orvane/desktop-api"
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --clamp-mtime --owner=0 --group=0 --numeric-owner \
  -C "$work/tar" -cf - orvane | gzip -9n > "$tarball"

# ---- Debian package.
root="$work/deb"
lib="$root/usr/lib/orvane"
stage_app "$lib" deb
mkdir -p "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/doc/orvane"
ln -s ../lib/orvane/orvane "$root/usr/bin/orvane"
cp "$here/linux/ch.orvane.app.desktop" "$root/usr/share/applications/ch.orvane.app.desktop"
cp "$here/linux/copyright" "$root/usr/share/doc/orvane/copyright"
# The application's icons, drawn from the logo the web UI shows.
for size in 32 128; do
  icon_dir="$root/usr/share/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$icon_dir"
  rsvg-convert --width "$size" --height "$size" --format png \
    -o "$icon_dir/ch.orvane.app.png" "$repo/web/public/favicon.svg"
done
normalise_modes "$root" "$lib/orvane" "$lib/desktop-api"

# Depends: the libraries both programs link, as Debian's shared-library files name them, and
# the typeface the service's PDF exports are set in.
mkdir -p "$work/shlibs/debian"
printf 'Source: orvane\n\nPackage: orvane\nArchitecture: any\n' > "$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O -e"$lib/orvane" -e"$lib/desktop-api" 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log" >&2; die "dpkg-shlibdeps failed"; }
depends=${shlibs#shlibs:Depends=}
[[ -n "$depends" && "$depends" != "$shlibs" ]] || die "dpkg-shlibdeps found no dependencies"
depends="$depends, fonts-dejavu-core"

mkdir -p "$root/DEBIAN"
installed_size=$(du -sk --apparent-size "$root/usr" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$deb_arch|" -e "s|@INSTALLED_SIZE@|$installed_size|" \
  -e "s|@DEPENDS@|$depends|" "$here/linux/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

echo "package: $tarball"
echo "package: $deb"
