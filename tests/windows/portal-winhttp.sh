#!/bin/bash
# The Windows transport (WinHTTP, XmlLite) under Wine against the test portal: a certificate
# authority of this run is added to the system's store of trusted certificates, which Wine
# reads, and removed again however the run ends. One portal per mode (fakeportal.py) on
# 127.0.0.1; the test program (PortalWinhttpTest.cpp) meets each of them.
#
#   portal-winhttp.sh PROGRAM.exe
#
# Skipped (77) when the store cannot be changed (not root, no update-ca-certificates).
# PLG_PORTAL_MERENI=1 keeps the product's limits and prints time and peak memory per mode.
set -uo pipefail
cd "$(dirname "$0")/../.."
exe=$1
dir=build/windows/portal-winhttp
rm -rf "$dir"
mkdir -p "$dir/files"
modes="ok slow-second big big-announced slow dtd-element dtd-attribute redirect no-result many-languages"

pids=()
# The authority's revocation list is served over http on 127.0.0.1, where the transport's
# revocation check fetches it.
mkdir -p "$dir/ca"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$dir/ca" >"$dir/crl-server.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 30))
until crl_port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$dir/crl-server.log") && [ -n "$crl_port" ]; do
  [ $SECONDS -lt $deadline ] || { echo "FAILED: the revocation list server did not start"; exit 1; }
  sleep 0.1
done
scripts/portal-test-ca make "$dir/ca" "http://127.0.0.1:$crl_port/ca.crl" ||
  { echo "FAILED: openssl made no certificates"; exit 1; }
scripts/portal-test-ca install "$dir/ca"
case $? in
0) ;;
77) echo "SKIPPED: the test CA cannot be added to the system's certificate store"; exit 77 ;;
*) echo "FAILED: the test CA was not added"; exit 1 ;;
esac
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  scripts/portal-test-ca remove "$dir/ca"
}
trap cleanup EXIT

for mode in $modes; do
  python3 tests/scenario/fixtures/fakeportal.py "$dir/ca/cert.pem" "$dir/ca/key.pem" \
    "$dir/port-$mode" "$dir/log-$mode" "$mode" &
  pids+=($!)
done
deadline=$((SECONDS + 30))
winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
: >"$dir/modes"
for mode in $modes; do
  while [ ! -s "$dir/port-$mode" ]; do
    [ $SECONDS -lt $deadline ] || { echo "FAILED: the test portal $mode did not start"; exit 1; }
    sleep 0.1
  done
  echo "$mode $(cat "$dir/port-$mode") $(winpath "$dir/log-$mode")" >>"$dir/modes"
done

PLG_PORTAL_REZIMY=$(winpath "$dir/modes") PLG_PORTAL_SLOZKA=$(winpath "$dir/files") \
  scripts/wine-run "$exe"
