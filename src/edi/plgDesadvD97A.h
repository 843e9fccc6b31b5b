// DESADV directory D.97A message bodies: export type 0 (version 1.0) and export type 2
// (version 1.1). The header, weights, parties, unloading places and transport, then one group
// per document line with the line's packages, part numbers, quantity and contract number.
#pragma once

namespace plg {

class Zalmor;
class ZaQuery;
class TEdiZprava;

// Appends the body segments that follow DTM+137 for export type 0 or 2. `hlavicka` is the
// document header query positioned on the document's row; the detail queries go through
// `zalmor`. Another export type throws plg::Exception. Null turned into a whole-number or
// quantity text throws EConvertError; a failing host query throws EOleException.
void plgDesadvD97A(const Zalmor& zalmor, const ZaQuery& hlavicka, int typExportu,
                   TEdiZprava& zprava);

} // namespace plg
