#!/bin/bash
# The package for administrators (scripts/dist) on the Windows build's library: signed with a
# throwaway code-signing certificate made here, unsigned without one, and refused whole (no
# package, nothing left behind) for a wrong password, a library of another version and a
# missing picture. Every package written is checked by scripts/dist-check: unpacked, its sums,
# the DLL's version resource against the name, the guides' pictures, the licences and, when
# signed, the signature through `osslsigncode verify`.
# dist.sh DLL VERSION-FILE
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
dll=$1
version_file=$2
for tool in osslsigncode openssl zip unzip x86_64-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
version=$(cat "$version_file")
package=PlugKelbar25DESADV-$version

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every picture the guides show, as a small PNG: the real ones come from `make screenshots`.
mkdir -p "$tmp/pictures"
python3 - "$tmp/pictures" "$here/docs/admin-guide.md" "$here/docs/user-guide.md" <<'PY'
import os, re, struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff")) + chunk(b"IEND", b""))
for guide in sys.argv[2:]:
    for name in re.findall(r"\]\(pictures/([^)]*)\)", open(guide, encoding="utf-8").read()):
        path = os.path.join(sys.argv[1], name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").write(png)
PY

# A throwaway code-signing certificate; its password has blanks and quotes.
password='tajné "heslo" 42'
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/key.pem" -out "$tmp/cert.pem" -days 2 \
  -subj "/CN=EDI DESADV test signer" -addext "extendedKeyUsage=codeSigning" \
  -addext "keyUsage=digitalSignature" 2>/dev/null
openssl pkcs12 -export -inkey "$tmp/key.pem" -in "$tmp/cert.pem" -out "$tmp/sign.pfx" \
  -passout "pass:$password"

dist() {
  "$here/scripts/dist" --dll "$1" --version-file "$2" --pictures "$tmp/pictures" --out "$3"
}
nothing_written() {
  [ ! -e "$1/$package.zip" ] || fail "$2: a package was written"
  [ -z "$(find "$1" -mindepth 1 -maxdepth 1 -name '.*' 2>/dev/null)" ] || fail "$2: work files were left in $1"
}

# Signed.
out=$tmp/signed
PLG_SIGN_PFX=$tmp/sign.pfx PLG_SIGN_PASSWORD=$password dist "$dll" "$version_file" "$out" >"$tmp/log" 2>&1 ||
  { cat "$tmp/log"; fail "the signed package was not written"; }
! grep -qF "$password" "$tmp/log" || fail "the password was written out"
"$here/scripts/dist-check" --ca "$tmp/cert.pem" "$out/$package.zip" >/dev/null || fail "the signed package does not check"
unzip -q "$out/$package.zip" -d "$tmp/signed-unpacked"
shipped=$tmp/signed-unpacked/$package/PlugKelbar25DESADV.dll
[ -f "$out/$package-debug/PlugKelbar25DESADV.dll.debug" ] || fail "the debug file is missing"
x86_64-w64-mingw32-objdump -h "$shipped" | grep -q '\.gnu_debuglink' || fail "the DLL does not link its debug file"
! x86_64-w64-mingw32-objdump -h "$shipped" | grep -q '\.debug_' || fail "the shipped DLL keeps debug sections"
[ -z "$(x86_64-w64-mingw32-nm "$shipped" 2>/dev/null)" ] || fail "the shipped DLL keeps its symbols"

# A package changed after it was written fails its check.
(cd "$tmp/signed-unpacked" && echo changed >>"$package/guides/user-guide.md" && zip -q -r "$tmp/$package.zip" "$package")
! "$here/scripts/dist-check" "$tmp/$package.zip" >/dev/null 2>&1 || fail "a changed guide passed the check"

# Unsigned, and saying so.
out=$tmp/unsigned
unset PLG_SIGN_PFX PLG_SIGN_PASSWORD PLG_SIGN_TIMESTAMP_URL
dist "$dll" "$version_file" "$out" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the unsigned package was not written"; }
grep -q "NOT signed" "$tmp/log" || fail "an unsigned build did not say so"
"$here/scripts/dist-check" "$out/$package.zip" >/dev/null || fail "the unsigned package does not check"
unzip -q "$out/$package.zip" -d "$tmp/unsigned-unpacked"
! osslsigncode verify -in "$tmp/unsigned-unpacked/$package/PlugKelbar25DESADV.dll" >/dev/null 2>&1 ||
  fail "the unsigned DLL verifies"

# Refused whole: a wrong password, a library of another version, a missing picture.
out=$tmp/refused
mkdir -p "$out"
PLG_SIGN_PFX=$tmp/sign.pfx PLG_SIGN_PASSWORD=wrong dist "$dll" "$version_file" "$out" >"$tmp/log" 2>&1 &&
  fail "a wrong password was accepted"
grep -q "could not be signed" "$tmp/log" || { cat "$tmp/log"; fail "no message for a wrong password"; }
nothing_written "$out" "wrong password"

echo "9.9.9999.9999" >"$tmp/other-version"
dist "$dll" "$tmp/other-version" "$out" >"$tmp/log" 2>&1 && fail "a version mismatch was accepted"
grep -q "version $version, the version constant says 9.9.9999.9999" "$tmp/log" || { cat "$tmp/log"; fail "no message for a version mismatch"; }
[ ! -e "$out/PlugKelbar25DESADV-9.9.9999.9999.zip" ] || fail "a package of the other version was written"

rm "$tmp/pictures/demo/result-list.png"
dist "$dll" "$version_file" "$out" >"$tmp/log" 2>&1 && fail "a missing picture was accepted"
grep -q "pictures/demo/result-list.png" "$tmp/log" || { cat "$tmp/log"; fail "no message for a missing picture"; }
nothing_written "$out" "missing picture"
echo "dist: signed, unsigned and refused packages as expected"
