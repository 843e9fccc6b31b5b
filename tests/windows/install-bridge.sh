#!/bin/bash
# The plugin's own installation through the real library and zalmor-bridge.exe under Wine, on
# fresh demo host databases (host data only): silent (browse 871, command -3) and then once
# more, which must leave the same rows and columns; and interactive (command -1), where the
# player starts the installation, shows the alteration windows' check boxes with Alt+C, clicks
# one and runs each window, and the host is told to end; interactive and silent, a failing
# statement fails the request with its error. The export after the installation is the test
# plg_demo_bridge. Skipped (77) without the native build (the simulated host).
set -uo pipefail
cd "$(dirname "$0")/../.."
SIM=build/native/sim/zalmor-sim
[ -x $SIM ] || exit 77
dir=build/windows/install-bridge
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "FAILED: $*"; exit 1; }

# The database as the installation leaves it, without the clock: timestamps masked, the
# journal and the simulated server's own bookkeeping left out (an installation adds its entry
# to the journal; a repeated one records who changed the registered action).
state() {
  sqlite3 "$1" .dump | grep -v -e '^INSERT INTO TabZurnal ' -e 'TabTriggeryZakazane' |
    sed -E "s/'[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]+'/TIME/g" |
    sed -E "/^INSERT INTO TabExtKom /s/,(TIME|NULL),('[^']*'|NULL),('[^']*'|NULL),([0-9]+),('[^']*'|NULL)\);$/,\4,\5);/"
}
journal() { sqlite3 "$1" "SELECT count(*) FROM TabZurnal WHERE Popis LIKE '%Instalace OK%'"; }

# ---- Silent, twice ----
db=$dir/silent.db
$SIM demo "$db" "$dir/silent" >/dev/null || fail "no demo database"
[ -z "$(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE name='TabPluginInfo'")" ] ||
  [ "$(sqlite3 "$db" 'SELECT count(*) FROM TabPluginInfo')" -eq 0 ] || fail "installed before"
log=$(scripts/bridge-run "$db" --browse 871 --command -3 2>&1 | tr -d '\r')
status=$?
echo "$log"
[ $status -eq 0 ] || fail "the silent installation ended with $status"
[ "$(sqlite3 "$db" 'SELECT VerzePluginu || ZmenyOK FROM TabPluginInfo')" = 0200202611021 ] ||
  fail "TabPluginInfo not at the plugin's version with ZmenyOK 1"
[ -n "$(sqlite3 "$db" "SELECT 1 FROM pragma_table_info('TabCisOrg_EXT') WHERE name='_EDIFV_DirectoryMsg'")" ] ||
  fail "no EDI column in TabCisOrg_EXT"
[ "$(sqlite3 "$db" 'SELECT count(*) FROM TabExtKom WHERE IdBrowse=18')" -eq 1 ] ||
  fail "not one registered action on browse 18"
grep -q '^\[Installation' <<<"$log" || fail "the player saw no installation window"
first=$(state "$db")
journal1=$(journal "$db")

log=$(scripts/bridge-run "$db" --browse 871 --command -3 2>&1 | tr -d '\r')
status=$?
[ $status -eq 0 ] || { echo "$log"; fail "the second installation ended with $status"; }
diff <(echo "$first") <(state "$db") || fail "the second installation changed the database"
[ "$(journal "$db")" -eq $((journal1 + 1)) ] || fail "no journal entry of the second installation"

# ---- Interactive ----
db=$dir/interactive.db
$SIM demo "$db" "$dir/interactive" >/dev/null || fail "no demo database"
node='Ext.atribut TabCisOrg._EDIFV_NumMsg'
log=$(scripts/bridge-run "$db" --browse 871 --command -1 --uncheck "$node" 2>&1 | tr -d '\r')
status=$?
echo "$log"
[ $status -eq 0 ] || fail "the interactive installation ended with $status"
grep -q '^  <Spustit>$' <<<"$log" || fail "the installation was not started by the player"
grep -qx '  unchecked '"$node" <<<"$log" || fail "no click on the check box"
grep -qx '      \[ \] '"$node" <<<"$log" || fail "the clicked check box is not unticked"
grep -qx '      \[x\] Ext.atribut TabCisOrg._EDIFV_DirectoryMsg' <<<"$log" ||
  fail "the other check boxes are not ticked"
grep -q '^\[Info\] Aplikace Zalmor bude ukončena.' <<<"$log" || fail "no message that the host ends"
[ "$(sqlite3 "$db" 'SELECT VerzePluginu || ZmenyOK FROM TabPluginInfo')" = 0200202611021 ] ||
  fail "the interactive installation did not finish"
# ---- Interactive, a statement fails ----
# Without the host's message table the messages' MERGE fails: the alteration window stops at
# it, shows it in its memo with the server's error and offers only Storno; the installation
# ends unfinished and the request fails with that error, shown once: by the host, for the
# failed request, not before by a message box of the plugin.
db=$dir/failing.db
$SIM demo "$db" "$dir/failing" >/dev/null || fail "no demo database"
sqlite3 "$db" "DROP TABLE TabExtHlasky"
log=$(scripts/bridge-run "$db" --browse 871 --command -1 2>&1 | tr -d '\r')
status=$?
[ $status -eq 1 ] || { echo "$log"; fail "the interactive installation that stopped ended with $status"; }
grep -q "^Request failed: Invalid object name 'TabExtHlasky'" <<<"$log" ||
  { echo "$log"; fail "the request did not fail with the statement's error"; }
! grep -q '^\[Error\]' <<<"$log" || { echo "$log"; fail "a second message box"; }
sed -n '/^\[Alteration stopped at\]/,$p' <<<"$log" | grep -q 'MERGE INTO TabExtHlasky' ||
  { echo "$log"; fail "the failed statement is not in the stopped window's memo"; }
[ "$(sqlite3 "$db" 'SELECT ZmenyOK FROM TabPluginInfo')" = 0 ] ||
  fail "an installation that stopped is marked finished"
[ "$(sqlite3 "$db" "SELECT count(*) FROM TabZurnal WHERE Popis LIKE '%Instalace ERROR%'")" -eq 1 ] ||
  fail "no journal entry of the installation that stopped"

# ---- Silent, the host fails a statement ----
# The host fails the 33rd statement, the messages' MERGE in an alteration window: the silent
# request fails with the host's error; one further installation completes it.
db=$dir/silent-fault.db
$SIM demo "$db" "$dir/silent-fault" >/dev/null || fail "no demo database"
log=$(SERVE_ARGS="--fail-at 33" scripts/bridge-run "$db" --browse 871 --command -3 2>&1 | tr -d '\r')
status=$?
[ $status -eq 1 ] || { echo "$log"; fail "the silent installation with a failed statement ended with $status"; }
grep -q '^Request failed: Injected host error at statement 33\.' <<<"$log" ||
  { echo "$log"; fail "the silent request did not fail with the host's error"; }
! grep -q '^\[Error\]' <<<"$log" || { echo "$log"; fail "a message box in a silent installation"; }
[ "$(sqlite3 "$db" 'SELECT ZmenyOK FROM TabPluginInfo')" = 0 ] ||
  fail "a silent installation that failed is marked finished"
log=$(scripts/bridge-run "$db" --browse 871 --command -3 2>&1 | tr -d '\r')
status=$?
[ $status -eq 0 ] || { echo "$log"; fail "the installation after the failed one ended with $status"; }
[ "$(sqlite3 "$db" 'SELECT VerzePluginu || ZmenyOK FROM TabPluginInfo')" = 0200202611021 ] ||
  fail "the installation after the failed one did not finish"
[ "$(sqlite3 "$db" 'SELECT count(*) FROM TabExtHlasky')" = "$(sqlite3 "$dir/silent.db" 'SELECT count(*) FROM TabExtHlasky')" ] ||
  fail "the messages are not all there after the repeated installation"
echo "PASSED"
