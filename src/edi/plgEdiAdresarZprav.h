// The entries of the UN/EDIFACT message directories D.96A and D.97A that the DESADV messages of
// this plugin use: the DESADV segment table (order, status, repetitions, segment groups), the
// data elements and components of each segment written (status and format), the service
// segments of the envelope, and the character repertoires of the syntax levels A and B.
//
// Only what the five export profiles write is covered: a segment's elements are listed up to
// the last position a profile fills, and the segment table holds the segments and groups a
// profile writes, in the directory's order, with the directory's status and repetition.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace plg {

enum class EdiAdresar { D96A, D97A };

// M and C as the directory marks them. R: conditional in the directory, but a profile writes
// the element's qualifier or type code with it, so an empty value makes the segment say
// nothing (RFF+ON: without an order number, LIN+++:IN without an item number).
enum class EdiStav : char { M, C, R };

enum class EdiZnaky : char { Alfa, Numericky, Alfanumericky };

// A data element format as the directory writes it (`text`): "an..35" up to 35 characters,
// "n6" exactly 6 digits, "a3" exactly 3 letters. A numeric length counts digits only.
struct EdiFormat {
  EdiZnaky znaky = EdiZnaky::Alfanumericky;
  int delka = 0;
  bool pevna = false;
  std::string_view text;
};

// A simple data element, on its own in a segment or as a component of a composite.
struct EdiJednoduchyPrvek {
  std::string_view tag;
  EdiStav stav;
  EdiFormat format;
};

// A data element of a segment: a simple one (no components) or a composite (tag C... or S...)
// with its components in order.
struct EdiPrvek {
  std::string_view tag;
  EdiStav stav;
  EdiFormat format;
  std::span<const EdiJednoduchyPrvek> slozky;

  bool JeSlozeny() const { return !slozky.empty(); }
};

struct EdiSegment {
  std::string_view tag;
  std::span<const EdiPrvek> prvky;
};

struct EdiSkupina;

// One entry of a segment table: a segment, or a segment group (whose first entry is its
// trigger segment, tag `tag`).
struct EdiPolozkaTabulky {
  std::string_view tag;
  EdiStav stav;
  int opakovani;
  const EdiSkupina* skupina = nullptr;
};

struct EdiSkupina {
  std::string_view nazev; // "SG10"; the message itself is "DESADV"
  std::span<const EdiPolozkaTabulky> polozky;
};

// The DESADV segment table of the directory, UNH to UNT.
const EdiSkupina& plgTabulkaDesadv(EdiAdresar adresar);

// The segment's definition: the service segments UNB, UNH, UNT and UNZ and every segment of
// the DESADV table; null for a segment the table does not hold.
const EdiSegment* plgSegmentAdresare(EdiAdresar adresar, std::string_view tag);

// "D.96A" or "D.97A".
const char* plgNazevAdresare(EdiAdresar adresar);

// Whether the character belongs to the repertoire of the syntax identifier ("UNOA" level A,
// "UNOB" level B). Levels the table does not know hold every character.
bool plgZnakVRepertoaru(std::string_view syntax, char32_t znak);
// Whether the table knows the level's repertoire.
bool plgZnamyRepertoar(std::string_view syntax);

} // namespace plg
