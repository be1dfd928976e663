#!/usr/bin/env bash
# Builds the Debian package from a configured, built tree and checks it: its files,
# then lintian, desktop-file-validate and appstreamcli where they are installed.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/*.deb)"
dpkg-deb --info "$deb" >/dev/null
# It starts on X11 and on a Wayland-only desktop.
depends="$(dpkg-deb --field "$deb" Depends)"
for package in qt6-wayland libqt6gui6; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || { echo "the package does not depend on $package: $depends"; exit 1; }
done
contents="$(dpkg-deb --contents "$deb")"
for path in usr/bin/kivrolen usr/bin/kivrolen-cli usr/lib/kivrolen/kivrolen usr/lib/kivrolen/kivrolen.hlp \
            usr/share/applications/kivrolen.desktop usr/share/metainfo/io.github.kivrolen.kivrolen.metainfo.xml \
            usr/share/icons/hicolor/16x16/apps/kivrolen.png usr/share/icons/hicolor/48x48/apps/kivrolen.png \
            usr/share/icons/hicolor/256x256/apps/kivrolen.png usr/share/man/man1/kivrolen.1.gz \
            usr/share/man/man1/kivrolen-cli.1.gz usr/share/doc/kivrolen/copyright \
            usr/share/bash-completion/completions/kivrolen-cli usr/share/zsh/vendor-completions/_kivrolen-cli \
            usr/share/fish/vendor_completions.d/kivrolen-cli.fish; do
  grep -q " \./$path\$" <<<"$contents" || { echo "missing from the package: $path"; exit 1; }
done
dpkg-deb --extract "$deb" "$work/root"
"$work/root/usr/bin/kivrolen-cli" --help >/dev/null
sh -n "$work/root/usr/bin/kivrolen"
# The launcher makes the book folder the user's alone: a new one, and ~/Kivrolen as it was.
sed 's|^exec .*|exit 0|' "$work/root/usr/bin/kivrolen" >"$work/launcher"
mkdir -p "$work/old/Kivrolen" && chmod 0755 "$work/old/Kivrolen"
for home in "$work/new" "$work/old"; do
  HOME="$home" KIVROLEN_BOOK_DIR= sh "$work/launcher"
  [ "$(stat -c %a "$home/Kivrolen")" = 700 ] || { echo "the launcher left $home/Kivrolen $(stat -c %a "$home/Kivrolen")"; exit 1; }
done
KIVROLEN_BOOK_DIR="$work/chosen/books" sh "$work/launcher"
[ "$(stat -c %a "$work/chosen")" = 700 ] && [ "$(stat -c %a "$work/chosen/books")" = 700 ] ||
  { echo "the launcher made $work/chosen/books readable by others"; exit 1; }
bash -n "$work/root/usr/share/bash-completion/completions/kivrolen-cli"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/kivrolen.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/io.github.kivrolen.kivrolen.metainfo.xml"
fi
if command -v lintian >/dev/null; then
  # Built by CPack, not from a Debian source package.
  lintian --fail-on error,warning --suppress-tags-from-file "$(dirname "$0")/lintian-suppressed-tags" "$deb"
fi
echo "package checks passed: $(basename "$deb")"
