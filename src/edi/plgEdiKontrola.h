// The check of a DESADV interchange against its message directory (D.96A or D.97A, read from
// UNH): element lengths and formats, empty mandatory elements, the segment order of the
// message's segment table, and the envelope's counts and references. The export checks every
// message it writes; `zalmor-sim check-edi` checks files on disk with the same code.
//
//   for (const TEdiNalez& n : plgZkontrolujDesadv(zprava.Text())) ... n.text ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plg {

struct TEdiNalez {
  enum class Druh {
    PrilisDlouhy,  // longer than the format allows
    JinaDelka,     // a fixed-length element of another length
    ChybiUdaj,     // a mandatory element or component empty
    NeniCislo,     // a numeric element with another character
    MnohoCislic,   // a numeric element with too many digits
    NeniPismeno,   // an alphabetic element with a digit
    UdajNavic,     // an element or component the segment does not have
    Poradi,        // a segment where the segment table has no place for it
    ChybiSegment,  // a mandatory segment missing
    Opakovani,     // a segment or group repeated more often than the table allows
    MimoRepertoar, // a character outside the declared syntax level (strict check only)
    Obalka,        // the envelope: UNB, UNH, UNT, UNZ, their counts and references
  };

  Druh druh;
  int segment = 0;  // the segment's number in the interchange from 1 (UNB); 0: the whole
  std::string tag;  // the segment's tag
  int prvek = 0;    // the data element's position from 1 (after the tag); 0: the segment
  int slozka = 0;   // the component's position from 1; 0: a simple or whole element
  std::string udaj; // the directory's tag: "0062", "C212/7140"
  std::string text; // in words a warehouse user understands, with the item it concerns

  // "segment 14 LIN, element 3:1 C212/7140" (as far as known).
  std::string Umisteni() const;
};

// Checks a DESADV interchange (UTF-8 text, segments as written, with release characters).
// Lowercase and national letters are accepted under every syntax level, and so is the form
// a profile has agreed with its partners (a transport stage without qualifier in the D.97A
// version 1.0 TDT). `prisne` reports them too: every character outside the declared syntax
// level's repertoire (UNOA, UNOB) and every agreed form. Findings in segment order.
std::vector<TEdiNalez> plgZkontrolujDesadv(std::string_view text, bool prisne = false);

} // namespace plg
