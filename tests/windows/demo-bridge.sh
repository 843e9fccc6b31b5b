#!/bin/bash
# The real plugin library end to end: the demo export through zalmor-bridge.exe under Wine
# against zalmor-sim serve. The result list must stay open until the player reads it and
# presses OK, show every document with its state, and the files must be written. Skipped
# (77) without the native build, which provides the simulated host.
set -uo pipefail
cd "$(dirname "$0")/../.."
[ -x build/native/sim/zalmor-sim ] || exit 77
out=build/windows/demo-bridge
log=$(OUT_ROOT=$out scripts/demo-windows 2>&1 | tr -d "\r")
status=$?
echo "$log"
fail() { echo "FAILED: $*"; exit 1; }
[ $status -eq 0 ] || fail "the bridge ended with $status"
grep -qx '  ok | DL25100007 | Exportováno' <<<"$log" || fail "no OK row of DL25100007"
grep -qx '  error | DL25100013 | Doklad byl již exportován.' <<<"$log" || fail "no error row"
grep -qx '  status \[6\] \[0\] \[2\] ' <<<"$log" || fail "counters differ"
[ "$(find "$out/demo-windows" -type f | wc -l)" -eq 6 ] || fail "not six interchange files"
echo "PASSED"
