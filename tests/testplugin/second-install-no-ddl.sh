#!/bin/sh
# The test plugin installed twice into one demo database: the first installation changes the
# schema, the second, over a schema that is as declared, sends no statement that changes it.
# Both are read from the statement trace (--trace-sql) of the installation.
# Usage: second-install-no-ddl.sh ZALMOR_SIM TESTPLUGIN_INSTALL WORKDIR
set -eu
sim=$1
install=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$sim" demo "$work/db" "$work/out" >/dev/null
"$install" "$work/db" --trace-sql "$work/first.jsonl" >/dev/null
"$install" "$work/db" --trace-sql "$work/second.jsonl" >/dev/null
python3 - "$work/first.jsonl" "$work/second.jsonl" <<'PY'
import json, re, sys

# A statement that changes the schema; the one guarded creation of the host's table of switched
# triggers (created only when it is missing) is not a change.
ddl = re.compile(r"\b(CREATE|ALTER|DROP)\s+(TABLE|INDEX|UNIQUE|NONCLUSTERED|CLUSTERED|"
                 r"PROC|PROCEDURE|FUNCTION|TRIGGER|VIEW|CONSTRAINT|COLUMN)\b|\bsp_rename\b", re.I)
guarded = re.compile(r"^IF OBJECT_ID\('dbo\.TabTriggeryZakazane'\) IS NULL CREATE TABLE")

def changes(path):
    out = []
    for line in open(path, encoding="utf-8"):
        entry = json.loads(line)
        sql = entry["statement"]
        if entry["outcome"] != "ok":
            sys.exit(f"{path}: a statement failed: {sql[:200]!r}")
        if ddl.search(sql) and not guarded.match(sql):
            out.append(sql)
    return out

first, second = changes(sys.argv[1]), changes(sys.argv[2])
if not first:
    sys.exit("the first installation changed nothing: the trace is not read right")
if second:
    sys.exit("the second installation changed the schema:\n" + "\n".join(s[:300] for s in second))
print(f"first installation: {len(first)} schema statements; second: none")
PY
rm -rf "$work"
