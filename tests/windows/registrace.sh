#!/bin/sh
# regsvr32 registers the plugin library as an in-process server and unregisters it again; the
# registry keys are checked with "reg query" after each step.
# Arguments: the library, the Wine runner.
set -u
dll=$1
run=$2
clsid='{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}'
progid='PlugKelbar25DESADV.KO'
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}
# The value lines of a key.
query() {
  "$run" reg query "$@" 2>&1 | tr -d '\r'
}
# Whether the key exists.
exists() {
  "$run" reg query "$1" >/dev/null 2>&1
}
expect_value() {
  key=$1
  shift
  out=$(query "$key" "$@")
  printf '%s\n' "$out"
  printf '%s\n' "$out" | grep -qiF -- "$want" || fail "$key $* does not hold $want"
}

winpath=$("$run" winepath -w "$dll" | tr -d '\r')
[ -n "$winpath" ] || { echo "FAIL: no Windows path for $dll"; exit 1; }

"$run" regsvr32 /s "$winpath" || fail "regsvr32 returned $?"
want='Apartment'; expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel
want=$winpath; expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" /ve
want=$progid; expect_value "HKCR\\CLSID\\$clsid\\ProgID" /ve
want=$clsid; expect_value "HKCR\\$progid\\Clsid" /ve

"$run" regsvr32 /s /u "$winpath" || fail "regsvr32 /u returned $?"
exists "HKCR\\CLSID\\$clsid" && fail "CLSID key left after unregistering"
exists "HKCR\\$progid" && fail "ProgID key left after unregistering"

[ $failed -eq 0 ] && echo "registration OK"
exit $failed
