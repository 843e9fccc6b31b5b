#!/bin/bash
# The about dialog (browse 871, command -2) and the translations window (-5 sending the
# plugin's texts, -6 fetching the language libraries into a folder) through the real library
# and zalmor-bridge.exe under Wine, on a fresh demo host database with the plugin installed
# silently. The player reads the about dialog's list and presses OK; it reads the
# translations window and closes it with Storno; each request must end successfully.
# Skipped (77) without the native build (the simulated host).
set -uo pipefail
cd "$(dirname "$0")/../.."
SIM=build/native/sim/zalmor-sim
[ -x $SIM ] || exit 77
dir=build/windows/about-translations-bridge
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "FAILED: $*"; exit 1; }
run() {
  log=$(scripts/bridge-run "$db" --browse 871 --command "$1" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  echo "$log"
  [ "$status" -eq 0 ] || fail "command $1 ended with $status"
}

db=$dir/demo.db
$SIM demo "$db" "$dir/out" >/dev/null || fail "no demo database"
run -3

# ---- About ----
run -2
grep -qx '\[About O pluginu... \[EDI DESADV\]\]' <<<"$log" || fail "no about dialog"
for row in 'Název | EDI DESADV' 'Verze | 2.0.2026.1102 - UNICODE (beta)' \
  'Instalovaná verze | 2.0.2026.1102 (OK)' 'SysName | PlugKelbar25DESADV'; do
  grep -qxF "  $row" <<<"$log" || fail "the about list has no row: $row"
done
[ "$(sed -n '/^\[About/,$p' <<<"$log" | tail -1)" = '  <OK>' ] || fail "OK not pressed"

# ---- Translations: sending (no folder) and fetching (with the folder) ----
for command in -5 -6; do
  run $command
  grep -qx '\[Translations PlugKelbar25DESADV\]' <<<"$log" ||
    fail "command $command showed no translations window"
  grep -qx '  Heslo:' <<<"$log" || fail "command $command: no password label"
  grep -qx '  <Storno>' <<<"$log" || fail "command $command: Storno not pressed"
  folder=$(grep -cx '  Adresář pro uložení jazykových DLL:' <<<"$log")
  [ "$folder" -eq "$([ $command = -6 ] && echo 1 || echo 0)" ] ||
    fail "command $command: the folder field shown wrongly"
done
echo "PASSED"
