#!/bin/bash
# zalmor-sim on the command line: every command refuses an option it does not take (exit 2
# with the option named), and --fail-at N fails the N-th statement of the installation and of
# any request, which then exits 1 with the host's error and leaves the installation unfinished.
#
#   tests/sim/command-options.sh ZALMOR-SIM WORKDIR
set -uo pipefail
SIM=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "FAILED: $*"; exit 1; }

# Each command with the arguments it needs, then an option it does not know.
while read -r command arguments; do
  for option in --bogus --fail-at-all -x; do
    err=$("$SIM" $command $arguments $option 2>&1 >/dev/null)
    status=$?
    [ $status -eq 2 ] || fail "$command $option ended with $status"
    grep -qF -- "Unknown option for $command: $option" <<<"$err" || fail "$command $option: $err"
  done
done <<'LIST'
demo x.db out
install x.db
settings x.db
request x.db --browse 871 --command -3
export x.db 7
serve x.db
sql x.db SELECT
schema x.db
LIST
# An option of another command is unknown too, and the old behaviour (taking it quietly) is gone.
"$SIM" install x.db --force >/dev/null 2>&1
[ $? -eq 2 ] || fail "install took --force"
"$SIM" schema x.db extra >/dev/null 2>&1
[ $? -eq 2 ] || fail "schema took a second argument"

# --fail-at on the installation and on a request.
db=$dir/demo.db
"$SIM" demo "$db" "$dir/out" >/dev/null || fail "no demo database"
err=$("$SIM" install "$db" --fail-at 3 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] || fail "install --fail-at 3 ended with $status"
grep -q 'Installation failed: .*Injected host error at statement 3\.' <<<"$err" || fail "install: $err"
[ "$(sqlite3 "$db" 'SELECT count(*) FROM TabPluginInfo WHERE ZmenyOK=1')" -eq 0 ] ||
  fail "a failed installation is marked complete"
err=$("$SIM" request "$db" --browse 871 --command -3 --fail-at 20 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] || fail "request --fail-at 20 ended with $status"
grep -q 'Request failed: .*Injected host error at statement 20\.' <<<"$err" || fail "request: $err"
# A statement number past the request's end fails nothing, and says so.
err=$("$SIM" request "$db" --browse 871 --command -2 --fail-at 1000 2>&1 >/dev/null)
grep -q -- '--fail-at 1000: fewer statements were sent, none failed' <<<"$err" ||
  fail "no word of the statement that was never sent: $err"
# After "--" every word is an argument: a statement that starts with "-" reaches the router.
[ "$("$SIM" sql "$db" -- 'SELECT Legislativa FROM TabHGlob' | tail -1)" = 0 ] ||
  fail "no statement after --"
err=$("$SIM" sql "$db" -- '-x' 2>&1 >/dev/null)
[ $? -eq 1 ] && grep -qF 'Statement not known to the simulated host: -x' <<<"$err" ||
  fail "a statement after -- was taken as an option: $err"
"$SIM" install "$db" >/dev/null || fail "the installation after the failures"
[ "$(sqlite3 "$db" 'SELECT VerzePluginu || ZmenyOK FROM TabPluginInfo')" = 0200202611021 ] ||
  fail "not installed after the failures"
rm -rf "$dir"
echo PASSED
