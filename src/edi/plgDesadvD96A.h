// DESADV directory D.96A message bodies with packaging: export types 1 and 4 (each box pallet
// just before its boxes; type 4 with the despatch date) and type 3 (other columns, box
// pallets after all boxes). Pallets and boxes come from the customer's tables
// Tabx_NorvPalety and Tabx_NorvKrabice.
#pragma once

namespace plg {

class Zalmor;
class ZaQuery;
class TEdiZprava;

// Appends the body segments that follow DTM+137 for export type 1, 3 or 4. `hlavicka` is the
// document header query positioned on the document's row; the packaging queries go through
// `zalmor`. Another export type throws plg::Exception. Null turned into a whole-number or
// quantity text throws EConvertError; a failing host query throws EOleException.
void plgDesadvD96A(const Zalmor& zalmor, const ZaQuery& hlavicka, int typExportu,
                   TEdiZprava& zprava);

} // namespace plg
