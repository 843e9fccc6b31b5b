#!/bin/bash
# The test plugin's record editor through its own library (PlugTestovaci.dll) and
# zalmor-bridge.exe under Wine, with two users on one host database: each user a bridge with
# its own `zalmor-sim serve` (user 1 zalmor, user 2 svoboda). The test plugin is installed
# silently through its library (browse 871, command -3); then, on its browse of records, the
# player fills a new record (both pages, a check box) and saves it with OK, edits it and
# answers "Uložit změny ?" after Storno, and deletes it after the question; a new record
# without its name is refused and the editor stays open. User 2 holds the editor of another
# record open (the lock is his) while user 1 opens it read-only and fails to delete it with
# message 121; after user 2's OK the lock is gone. User 1 changes his record and moves to the
# next row of the browse with the editor's tool button: the change is saved after "Uložit
# změny ?", the lock moves with him and the editor shows the next record; Storno lets it go.
# A stock card of the host's browse 11 is
# edited through the table's catalogue definition. The database is checked with sqlite3 after
# every step. With SCREENSHOTS=DIR the new record's editor (filled) and the read-only one are
# photographed into DIR. Skipped (77) without the native build (the simulated host) or the
# test plugin's library.
set -uo pipefail
cd "$(dirname "$0")/../.."
SIM=build/native/sim/zalmor-sim
export PLG_DLL=build/windows/tests/testplugin/PlugTestovaci.dll
[ -x $SIM ] && [ -f $PLG_DLL ] || exit 77
dir=build/windows/editor-bridge
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "FAILED: $*"; exit 1; }
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
db=$dir/host.db
sql() { sqlite3 "$db" "$1"; }

# One request of user 1 (or, with SERVE_ARGS, another user); what the user saw is in $log.
run() {
  log=$(scripts/bridge-run "$db" --progid PlugTestovaci.TP "$@" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  echo "$log"
}
seen() { grep -qxF -- "$1" <<<"$log" || fail "the player did not see: $1"; }
# Waits for a file, 60 s at most.
await() {
  for _ in $(seq 600); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  fail "waited in vain for $1"
}

$SIM demo "$db" "$dir/out" >/dev/null || fail "no demo database"
run --browse 871 --command -3
[ "$status" -eq 0 ] || fail "the installation ended with $status"
[ "$(sql "SELECT ZmenyOK FROM TabPluginInfo WHERE NazevSys='PlugTestovaci'")" = 1 ] ||
  fail "the test plugin is not installed"

# The browse of records and its three registered actions (new, edit, delete by their GUIDs).
browse=$((100000 + $(sql "SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys='hvw_TPZaznamy'")))
action() { sql "SELECT ID FROM TabExtKom WHERE IdBrowse=$browse AND hex(GUID)='7C0B1E5A2E1D304F8A410B1C2D3E4F5$1'"; }
new=$(action 0)
edit=$(action 1)
delete=$(action 2)
[ -n "$new" ] && [ -n "$edit" ] && [ -n "$delete" ] || fail "the record actions are not registered"
on_browse=(--browse "$browse" --table hvw_TPZaznamy)
record() {
  sql "SELECT Nazev || '|' || ifnull(Kod, '') || '|' || ifnull(Cena, '') || '|' || Aktivni || '|' ||
    Zmenil || '|' || ifnull(BlokovaniEditoru, 'free') FROM Tabx_TPZaznamy WHERE ID=$1"
}
shots=()
[ -n "${SCREENSHOTS:-}" ] && shots=(--screenshots "$(winpath "$dir/shots-new")") && mkdir -p "$dir/shots-new"

# ---- User 1: a new record, filled on both pages and saved with OK ----
run "${on_browse[@]}" --command "$new" --tab Ceny --set "Cena=12,5" --tab Základní \
  --set "Množství=1234,5" --set "Poznámka=Dodat do pátku" --check Běžná \
  --set "Název=Stůl O'Neil" --set "Kód=K-1" --set "Stav=Hotový" --check Aktivní "${shots[@]}"
[ "$status" -eq 0 ] || fail "the new record's request ended with $status"
seen '[Editor Záznam]'
seen '  tabs: [1 - Základní] 2 - Ceny'
seen '  buttons: <Storno> <OK>'
seen '  [ ] Aktivní'
seen '  tab 2 - Ceny'
seen '  tab 1 - Základní'
id1=$(sql "SELECT ID FROM Tabx_TPZaznamy WHERE Nazev='Stůl O''Neil'")
[ -n "$id1" ] || fail "the new record was not saved"
[ "$(record "$id1")" = "Stůl O'Neil|K-1|12.5|1|zalmor|free" ] || fail "new record saved as $(record "$id1")"
# The state is chosen by its text from the column's conversion list and stored as its value.
seen '  Stav: (bez stavu)'
seen '  set Stav: Hotový'
[ "$(sql "SELECT ifnull(Stav, 'null') FROM Tabx_TPZaznamy WHERE ID=$id1")" = 1 ] ||
  fail "the state was stored as $(sql "SELECT ifnull(Stav, 'null') FROM Tabx_TPZaznamy WHERE ID=$id1")"

# The quantity typed with a decimal comma, the note in the memo and the priority chosen from
# the radio group are stored as values.
extra() { sql "SELECT Mnozstvi || '|' || Priorita || '|' || Poznamka FROM Tabx_TPZaznamy WHERE ID=$1"; }
[ "$(extra "$id1")" = "1234.5|2|Dodat do pátku" ] || fail "quantity, priority, note saved as $(extra "$id1")"

# ---- User 1: the record edited, Storno, "Uložit změny ?" answered yes ----
run "${on_browse[@]}" --command "$edit" --current "$id1" --set "Kód=K-2" --press Storno \
  --yes-no-cancel y
[ "$status" -eq 0 ] || fail "the edit ended with $status"
seen '  Název: Stůl O'"'"'Neil'
seen '  Kód: K-1'
seen '  Stav: Hotový'
# The quantity not being edited shows by its display mask.
seen '  Množství: 1 234,500'
seen '  (o) Běžná'
seen '[Question] Uložit změny ? -> 6'
[ "$(record "$id1")" = "Stůl O'Neil|K-2|12.5|1|zalmor|free" ] || fail "edited record is $(record "$id1")"

# ---- User 1: a new record without its name: OK refused, the editor stays open ----
# (the player then ends the request; the record inserted under the lock goes again)
run "${on_browse[@]}" --command "$new" --set "Kód=Q"
seen $'[Error] Prázdná nebo chybně zadaná položka \x01Název\x01 !'
seen '[Editor stayed open: Záznam]'
[ "$(sql "SELECT count(*) FROM Tabx_TPZaznamy")" = 1 ] || fail "the refused record was left behind"

# ---- User 2: another record, created by him ----
user2=(SERVE_ARGS="--user 2 --login svoboda")
log=$(env "${user2[@]}" scripts/bridge-run "$db" --progid PlugTestovaci.TP "${on_browse[@]}" \
  --command "$new" --set "Název=Židle" 2>&1 | tr -d '\r')
id2=$(sql "SELECT ID FROM Tabx_TPZaznamy WHERE Nazev='Židle'")
[ -n "$id2" ] || { echo "$log"; fail "user 2's record was not saved"; }
[ "$(record "$id2")" = "Židle|||0|svoboda|free" ] || fail "user 2's record is $(record "$id2")"

# ---- User 2 holds its editor open: the lock is his ----
env "${user2[@]}" scripts/bridge-run "$db" --progid PlugTestovaci.TP "${on_browse[@]}" \
  --command "$edit" --current "$id2" --set "Kód=S-2" --signal "$(winpath "$dir/open")" \
  --hold-until "$(winpath "$dir/release")" >"$dir/user2.log" 2>&1 &
holder=$!
# However the test ends, the editors held open are let go.
trap 'touch "$dir/release" "$dir/release1" "$dir/leave"; wait 2>/dev/null' EXIT
await "$dir/open"
[ "$(sql "SELECT BlokovaniEditoru FROM Tabx_TPZaznamy WHERE ID=$id2")" = 2 ] ||
  fail "user 2's open editor holds no lock"

# User 1 opens it: read-only fields, only Zavřít offered; he cannot type into them.
ro_shots=()
[ -n "${SCREENSHOTS:-}" ] && ro_shots=(--screenshots "$(winpath "$dir/shots-ro")") && mkdir -p "$dir/shots-ro"
run "${on_browse[@]}" --rows "$id1,$id2" --command "$edit" --current "$id2" --set "Kód=X" \
  --press Zavřít "${ro_shots[@]}"
[ "$status" -eq 0 ] || fail "the read-only editor's request ended with $status"
seen '[Editor Záznam (pouze ke čtení)]'
seen '  Název: Židle (read-only)'
seen '  Kód is read-only: nothing typed'
seen '  buttons: <Zavřít>'
# User 1 deletes it: the database refuses with message 121.
run "${on_browse[@]}" --command "$delete" --current "$id2" --answers y
[ "$status" -ne 0 ] || fail "the delete of a locked record succeeded"
seen 'Request failed: Záznam je blokován jiným uživatelem - nelze smazat!'
[ "$(record "$id2")" = "Židle|||0|svoboda|2" ] || fail "the locked record became $(record "$id2")"

# User 2 saves with OK: his change is written and the lock released.
touch "$dir/release"
wait $holder || { cat "$dir/user2.log"; fail "user 2's editor request failed"; }
tr -d '\r' <"$dir/user2.log"
grep -qxF '[Editor Záznam]' <(tr -d '\r' <"$dir/user2.log") || fail "user 2 saw no editor"
[ "$(record "$id2")" = "Židle|S-2||0|svoboda|free" ] || fail "user 2's save left $(record "$id2")"

# ---- User 1's lock taken over while his editor is open: OK refused, nothing written ----
scripts/bridge-run "$db" --progid PlugTestovaci.TP "${on_browse[@]}" --command "$edit" \
  --current "$id2" --set "Kód=X-1" --signal "$(winpath "$dir/open1")" \
  --hold-until "$(winpath "$dir/release1")" >"$dir/taken.log" 2>&1 &
taker=$!
await "$dir/open1"
[ "$(sql "SELECT BlokovaniEditoru FROM Tabx_TPZaznamy WHERE ID=$id2")" = 1 ] ||
  fail "user 1's open editor holds no lock"
sql "UPDATE Tabx_TPZaznamy SET BlokovaniEditoru=2 WHERE ID=$id2"
touch "$dir/release1"
wait $taker
log=$(tr -d '\r' <"$dir/taken.log")
echo "$log"
seen '[Dialog Zalmor - Chyba]'
seen '  Záznam mezitím zablokoval jiný uživatel - změny nelze uložit!'
seen '[Editor stayed open: Záznam]'
# Neither the change nor the release of a lock that is not his reached the record.
[ "$(record "$id2")" = "Židle|S-2||0|svoboda|2" ] || fail "the refused save left $(record "$id2")"
sql "UPDATE Tabx_TPZaznamy SET BlokovaniEditoru=NULL WHERE ID=$id2"

# ---- User 1 edits his record and moves to the next row of the browse ----
scripts/bridge-run "$db" --progid PlugTestovaci.TP "${on_browse[@]}" --rows "$id1,$id2" \
  --command "$edit" --current "$id1" --set "Kód=K-3" --next --yes-no-cancel y --press Storno \
  --signal "$(winpath "$dir/moved")" --hold-until "$(winpath "$dir/leave")" >"$dir/nav.log" 2>&1 &
mover=$!
await "$dir/moved"
# The change is saved and the lock is on the next record, his now.
[ "$(record "$id1")" = "Stůl O'Neil|K-3|12.5|1|zalmor|free" ] || fail "moving on left $(record "$id1")"
[ "$(sql "SELECT BlokovaniEditoru FROM Tabx_TPZaznamy WHERE ID=$id2")" = 1 ] ||
  fail "the lock did not move to the next record: $(record "$id2")"
touch "$dir/leave"
wait $mover || { cat "$dir/nav.log"; fail "the request of the moving editor failed"; }
log=$(tr -d '\r' <"$dir/nav.log")
echo "$log"
seen '  Název: Stůl O'"'"'Neil'
seen '  previous enabled, next enabled'
seen '  next'
seen '[Question] Uložit změny ? -> 6'
seen '  Název: Židle'
seen '  Kód: S-2'
seen '  previous enabled, next disabled'
seen '  <Storno>'
[ "$(grep -c 'Uložit změny' <<<"$log")" = 1 ] || fail "the save question came more than once"
# Storno on the unchanged record: nothing written, the lock let go.
[ "$(record "$id2")" = "Židle|S-2||0|svoboda|free" ] || fail "Storno left $(record "$id2")"

# ---- User 1 deletes the free records after the question ----
run "${on_browse[@]}" --command "$delete" --current "$id1" --answers y
[ "$status" -eq 0 ] || fail "the delete ended with $status"
seen '[Question] Opravdu si přejete smazat aktuální záznam ? -> yes'
[ -z "$(record "$id1")" ] || fail "the deleted record is still there"
[ -n "$(record "$id2")" ] || fail "the other record went too"

# ---- User 1: a stock card of the host's browse 11, edited through its catalogue definition ----
card=$(sql "SELECT min(ID) FROM TabKmenZbozi")
group=$(sql "SELECT SkupZbo FROM TabKmenZbozi WHERE ID=$card")
card_edit=$(sql "SELECT ID FROM TabExtKom WHERE IdBrowse=11 AND hex(GUID)='7C0B1E5A2E1D304F8A410B1C2D3E4F54'")
run --browse 11 --table TabKmenZbozi --command "$card_edit" --current "$card" --set "Nazev1=Šroub M6"
[ "$status" -eq 0 ] || fail "the stock card's edit ended with $status"
seen '[Editor Kmenová karta]'
[ "$(sql "SELECT Nazev1 || '|' || SkupZbo FROM TabKmenZbozi WHERE ID=$card")" = "Šroub M6|$group" ] ||
  fail "the stock card was not saved as edited"

if [ -n "${SCREENSHOTS:-}" ]; then
  mkdir -p "$SCREENSHOTS"
  cp "$dir/shots-new/editor-filled.png" "$SCREENSHOTS/testplugin-editor.png"
  cp "$dir/shots-ro/editor.png" "$SCREENSHOTS/testplugin-editor-read-only.png"
fi
echo "PASSED"
