#!/bin/sh
# The Debian package made by CPack from the install: its files, its dependencies, lintian without
# an error, and the packaged (stripped) programs still working.
#   check_package.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tf-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/tallyforge_*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for file in ./usr/bin/tallyforge ./usr/lib/tallyforge/dos/COMMAND.COM \
    ./usr/lib/tallyforge/dos/PKZIP.EXE ./usr/lib/tallyforge/dos/ZIPSFX.BIN \
    ./usr/lib/tallyforge/dos/LHARC.EXE ./usr/lib/tallyforge/dos/PKSFX.PGM \
    ./usr/share/man/man1/tallyforge.1.gz ./usr/share/man/man7/tallyforge-dos.7.gz \
    ./usr/share/doc/tallyforge/copyright ./usr/share/doc/tallyforge/changelog.gz; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
if grep -v -e '^\./usr/bin/' -e '^\./usr/lib/tallyforge/' -e '^\./usr/share/' -e '^\./$' \
    -e '^\./usr/$' -e '^\./usr/lib/$' "$work/files"; then
  fail "the package holds files outside /usr/bin, /usr/lib/tallyforge and /usr/share"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libzip4 liblzma5 libzstd1 zlib1g libx86emu libstdc++6; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
echo "$depends" | grep -q libvterm && fail "Depends names libvterm, which only the tests use"

lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" || true
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

# The packaged programs are stripped: they must still run, and a stub still finds its archive.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/tallyforge" --version >/dev/null || fail "the packaged shell does not answer --version"
mkdir "$work/c"
printf 'packed by the package\r\n' >"$work/c/A.TXT"
(cd "$work/c" && TALLYFORGE_DRIVES="C=$work/c" "$work/root/usr/lib/tallyforge/dos/COMMAND.COM" \
    /C 'PKZIP C:\A.ZIP C:\A.TXT' >"$work/zip.log" 2>&1 &&
  TALLYFORGE_DRIVES="C=$work/c" "$work/root/usr/lib/tallyforge/dos/COMMAND.COM" \
    /C 'ZIP2EXE C:\A.ZIP' >>"$work/zip.log" 2>&1) || { cat "$work/zip.log"; fail "PKZIP or ZIP2EXE failed"; }
mkdir "$work/out2"
(cd "$work/out2" && "$work/c/A.EXE" >"$work/sfx.log" 2>&1) || { cat "$work/sfx.log"; fail "the self-extractor failed"; }
cmp -s "$work/c/A.TXT" "$work/out2/A.TXT" || fail "the self-extractor gave another A.TXT"
echo "check_package: $deb is whole"
