#!/bin/bash
# zalmor-sim check-edi on files: a clean interchange passes (exit 0), a faulty one prints each
# finding with its segment number and element position (exit 1), lowercase letters under UNOA
# are findings only with --strict, and a missing file or no file at all is refused.
#
#   tests/sim/check-edi.sh ZALMOR-SIM WORKDIR
set -uo pipefail
SIM=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "FAILED: $*"; exit 1; }

# A D.97A version 1.1 interchange; $1 is the customer part number, $2 the carrier's reference.
interchange() {
  printf '%s\r\n' "UNB+UNOA:2+KELBAR103+O004503CZ+250203:0905+DL2500123'" \
    "UNH+DL2500123+DESADV:D:97A:UN'" "BGM+351+DL2500123+9'" "DTM+137:202502030905:203'" \
    "MEA+AAX+N+KGM:402'" "MEA+AAX+G+KGM:402'" "RFF+CN:$2'" "NAD+SU+S-7781::92'" \
    "NAD+ST+CL-PLANT::92'" "TDT+12++3++::92'" "CPS+1++1'" "PAC+2++EUR'" "QTY+52:32:PCE'" \
    "LIN+1++$1:IN'" "QTY+12:64:EA'" "RFF+ON:CL-2025-001'" "UNT+16+DL2500123'" \
    "UNZ+1+DL2500123'"
}
interchange "5Q0 881 105" "CN-CL-0425" >"$dir/clean.DESADV"
interchange "5Q0-881-105-XXXXXXXXXXXXXXXXXXXXXXXXXXXX" "" >"$dir/faulty.DESADV"
interchange "5Q0 881 105" "cn-cl-0425" >"$dir/lowercase.DESADV"

out=$("$SIM" check-edi "$dir/clean.DESADV")
[ $? -eq 0 ] || fail "clean file: $out"
[ "$out" = "$dir/clean.DESADV: no finding" ] || fail "clean file: $out"

out=$("$SIM" check-edi "$dir/clean.DESADV" "$dir/faulty.DESADV")
[ $? -eq 1 ] || fail "faulty file passed: $out"
expected="$dir/clean.DESADV: no finding
$dir/faulty.DESADV: segment 7 RFF, element 1:2 C506/1154: Chybí povinný údaj: Reference dopravce
$dir/faulty.DESADV: segment 14 LIN, element 3:1 C212/7140: Kód zboží zákazníka je delší než 35 znaků (pozice 1)"
[ "$out" = "$expected" ] || fail "faulty file: $out"

"$SIM" check-edi "$dir/lowercase.DESADV" >/dev/null || fail "lowercase without --strict"
out=$("$SIM" check-edi "$dir/lowercase.DESADV" --strict)
[ $? -eq 1 ] || fail "lowercase with --strict passed"
grep -qF "segment 7 RFF, element 1:2 C506/1154: Reference dopravce obsahuje znak \"c\", který znaková sada UNOA nemá" <<<"$out" ||
  fail "lowercase with --strict: $out"

"$SIM" check-edi "$dir/missing.DESADV" >/dev/null 2>&1
[ $? -eq 1 ] || fail "a missing file passed"
"$SIM" check-edi >/dev/null 2>&1
[ $? -eq 2 ] || fail "no file was taken"
"$SIM" check-edi "$dir/clean.DESADV" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option was taken"
echo "check-edi: OK"
