#!/bin/sh
# zalmor-sim serve takes a statement with a literal of a megabyte (and one of ten kilobytes):
# the record is changed, and reading it back gives the whole text.
set -eu
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sim" demo "$dir/host.db" "$dir" >/dev/null
# The batch form: one transaction inside TRY/CATCH that re-raises any error.
catch='IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\rDECLARE @T nvarchar(2048), @S int, @St int\r'
catch="$catch"'SELECT @T=N'"'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
catch="$catch"'@S=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, '
catch="$catch"'@St=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r'
catch="$catch"'RAISERROR(N'"'%s'"', @S, @St, @T)\rEND CATCH'
for size in 10240 1048576; do
  text=$(head -c "$size" /dev/zero | tr '\0' x)
  {
    printf '{"call":"ExecSQL","args":["%s%s%s"]}\n' \
      'BEGIN TRY\rBEGIN TRANSACTION\rUPDATE TabCisOrg SET Nazev=N'"'" "$text" \
      "' WHERE ID=2\\rCOMMIT TRANSACTION\\rEND TRY\\rBEGIN CATCH\\r$catch"
    printf '{"call":"OpenSQL","args":["SELECT Nazev FROM TabCisOrg WHERE ID=2"]}\n'
    printf '{"call":"FieldByIndex","query":1,"args":[0]}\n'
  } | "$sim" serve "$dir/host.db" >"$dir/answers"
  expected=$(printf '{"hr":0,"out":{"v":"%s","vt":8}}' "$text")
  if [ "$(sed -n 1p "$dir/answers")" != '{"hr":0}' ] ||
    [ "$(sed -n 3p "$dir/answers")" != "$expected" ]; then
    echo "a literal of $size characters was not taken whole:" >&2
    cut -c1-200 "$dir/answers" >&2
    exit 1
  fi
done
