/*
 * Builds the D.96A and D.97A directory entries as constexpr tables: components make up composites,
 * composites and simple elements make up segments, and segments and nested groups make up the
 * DESADV segment table. Every format text is parsed by F during constant evaluation, so each table
 * entry carries its character class, length and fixed flag from the start. The lookups return
 * views into these static tables, so callers may keep the references and spans for the whole run.
 * Both directories share one set of tables. The repertoire functions cover only the syntax levels
 * UNOA and UNOB.
 */
#include "edi/plgEdiAdresarZprav.h"

#include <stdexcept>
#include <string>

namespace plg {

namespace {

// Short aliases so that the tables below read like the directory's status column.
constexpr EdiStav M = EdiStav::M;
constexpr EdiStav C = EdiStav::C;
constexpr EdiStav R = EdiStav::R;

// The format as the directory writes it; a text that is no format stops the compilation.
constexpr EdiFormat F(std::string_view text) {
  EdiFormat f;
  f.text = text;
  std::size_t i = 0;
  // "an" has to be tested before "a", because every "an..." text also starts with "a".
  if (text.starts_with("an")) {
    f.znaky = EdiZnaky::Alfanumericky;
    i = 2;
  } else if (text.starts_with("a")) {
    f.znaky = EdiZnaky::Alfa;
    i = 1;
  } else if (text.starts_with("n")) {
    f.znaky = EdiZnaky::Numericky;
    i = 1;
  } else {
    throw std::invalid_argument("data element format");
  }
  // For "an..35" this sees ".." after the prefix, so the length is a maximum. For "n6" it sees
  // "6", so the length is fixed. Near the end of the text, substr returns a shorter or empty piece
  // instead of throwing.
  f.pevna = text.substr(i, 2) != "..";
  i += f.pevna ? 0 : 2;
  // A format with no digits, such as "a" or "an..", has no length and is rejected.
  if (i >= text.size()) {
    throw std::invalid_argument("data element format");
  }
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      throw std::invalid_argument("data element format");
    }
    // Accumulates the decimal length from the default 0: "35" gives 3, then 35.
    f.delka = f.delka * 10 + (text[i] - '0');
  }
  return f;
}

// A component of a composite.
constexpr EdiJednoduchyPrvek S(std::string_view tag, EdiStav stav, std::string_view format) {
  // The component keeps its own parsed format, which KontrolujHodnotu checks value by value.
  return {tag, stav, F(format)};
}
// A simple data element of a segment.
constexpr EdiPrvek E(std::string_view tag, EdiStav stav, std::string_view format) {
  // No components, so JeSlozeny() is false and the element's own format is checked.
  return {tag, stav, F(format), {}};
}
// A composite data element of a segment.
constexpr EdiPrvek K(std::string_view tag, EdiStav stav,
                     std::span<const EdiJednoduchyPrvek> slozky) {
  // The composite's own format stays default-initialised (length 0); only its components carry
  // formats that get checked.
  return {tag, stav, {}, slozky};
}

// clang-format off

// ---- Composites (components in the directory's order) ----
// Service composites of ISO 9735, the same in syntax versions 2 and 3.
constexpr EdiJednoduchyPrvek kS001[] = {S("0001", M, "a4"), S("0002", M, "n1")};
// Components are listed by position. A tag that repeats, as in C058 or C080, stands for a separate
// position each time.
constexpr EdiJednoduchyPrvek kS002[] = {S("0004", M, "an..35"), S("0007", C, "an..4"), S("0008", C, "an..14")};
constexpr EdiJednoduchyPrvek kS003[] = {S("0010", M, "an..35"), S("0007", C, "an..4"), S("0014", C, "an..14")};
constexpr EdiJednoduchyPrvek kS004[] = {S("0017", M, "n6"), S("0019", M, "n4")};
constexpr EdiJednoduchyPrvek kS009[] = {S("0065", M, "an..6"), S("0052", M, "an..3"), S("0054", M, "an..3"),
                                        S("0051", M, "an..2"), S("0057", C, "an..6")};
// Composites of the message directory.
constexpr EdiJednoduchyPrvek kC002[] = {S("1001", C, "an..3"), S("1131", C, "an..3"), S("3055", C, "an..3"),
                                        S("1000", C, "an..35")};
constexpr EdiJednoduchyPrvek kC507[] = {S("2005", M, "an..3"), S("2380", C, "an..35"), S("2379", C, "an..3")};
constexpr EdiJednoduchyPrvek kC502[] = {S("6313", C, "an..3"), S("6321", C, "an..3"), S("6155", C, "an..3"),
                                        S("6154", C, "an..70")};
constexpr EdiJednoduchyPrvek kC174[] = {S("6411", M, "an..3"), S("6314", C, "n..18"), S("6162", C, "n..18"),
                                        S("6152", C, "n..18"), S("6432", C, "n..2")};
// Component 1154 is R. KontrolujHodnotu reports an empty R value as missing, just as it does for
// M.
constexpr EdiJednoduchyPrvek kC506[] = {S("1153", M, "an..3"), S("1154", R, "an..35"), S("1156", C, "an..6"),
                                        S("4000", C, "an..35")};
constexpr EdiJednoduchyPrvek kC082[] = {S("3039", M, "an..35"), S("1131", C, "an..3"), S("3055", C, "an..3")};
constexpr EdiJednoduchyPrvek kC058[] = {S("3124", M, "an..35"), S("3124", C, "an..35"), S("3124", C, "an..35"),
                                        S("3124", C, "an..35"), S("3124", C, "an..35")};
constexpr EdiJednoduchyPrvek kC080[] = {S("3036", M, "an..35"), S("3036", C, "an..35"), S("3036", C, "an..35"),
                                        S("3036", C, "an..35"), S("3036", C, "an..35"), S("3045", C, "an..3")};
constexpr EdiJednoduchyPrvek kC517[] = {S("3225", C, "an..25"), S("1131", C, "an..3"), S("3055", C, "an..3"),
                                        S("3224", C, "an..70")};
constexpr EdiJednoduchyPrvek kC100[] = {S("4053", C, "an..3"), S("1131", C, "an..3"), S("3055", C, "an..3"),
                                        S("4052", C, "an..70"), S("4052", C, "an..70")};
constexpr EdiJednoduchyPrvek kC220[] = {S("8067", C, "an..3"), S("8066", C, "an..17")};
constexpr EdiJednoduchyPrvek kC228[] = {S("8179", C, "an..8"), S("8178", C, "an..17")};
constexpr EdiJednoduchyPrvek kC040[] = {S("3127", C, "an..17"), S("1131", C, "an..3"), S("3055", C, "an..3"),
                                        S("3128", C, "an..35")};
constexpr EdiJednoduchyPrvek kC531[] = {S("7075", C, "an..3"), S("7233", C, "an..3"), S("7073", C, "an..3")};
constexpr EdiJednoduchyPrvek kC202[] = {S("7065", C, "an..17"), S("1131", C, "an..3"), S("3055", C, "an..3"),
                                        S("7064", C, "an..35")};
// 6060 is numeric, so its length of 15 counts digits only, not a sign or a decimal mark.
constexpr EdiJednoduchyPrvek kC186[] = {S("6063", M, "an..3"), S("6060", M, "n..15"), S("6411", C, "an..3")};
constexpr EdiJednoduchyPrvek kC206[] = {S("7402", M, "an..35"), S("7405", C, "an..3"), S("4405", C, "an..3")};
constexpr EdiJednoduchyPrvek kC212[] = {S("7140", R, "an..35"), S("7143", C, "an..3"), S("1131", C, "an..3"),
                                        S("3055", C, "an..3")};

// ---- Segments (data elements in position order, up to the last one a profile writes) ----
constexpr EdiPrvek kUNB[] = {K("S001", M, kS001), K("S002", M, kS002), K("S003", M, kS003),
                             K("S004", M, kS004), E("0020", M, "an..14")};
// UNH element 0062 is compared with UNT element 2, and S009 supplies the message type, version,
// release and agency checked for DESADV.
constexpr EdiPrvek kUNH[] = {E("0062", M, "an..14"), K("S009", M, kS009)};
constexpr EdiPrvek kUNT[] = {E("0074", M, "n..6"), E("0062", M, "an..14")};
// UNZ 0036 is compared with the number of messages counted, and 0020 with the reference in UNB
// element 5.
constexpr EdiPrvek kUNZ[] = {E("0036", M, "n..6"), E("0020", M, "an..14")};
constexpr EdiPrvek kBGM[] = {K("C002", C, kC002), E("1004", C, "an..35"), E("1225", C, "an..3")};
constexpr EdiPrvek kDTM[] = {K("C507", M, kC507)};
constexpr EdiPrvek kMEA[] = {E("6311", M, "an..3"), K("C502", C, kC502), K("C174", C, kC174)};
constexpr EdiPrvek kRFF[] = {K("C506", M, kC506)};
constexpr EdiPrvek kNAD[] = {E("3035", M, "an..3"), K("C082", C, kC082), K("C058", C, kC058),
                             K("C080", C, kC080)};
constexpr EdiPrvek kLOC[] = {E("3227", M, "an..3"), K("C517", C, kC517)};
constexpr EdiPrvek kTOD[] = {E("4055", C, "an..3"), E("4215", C, "an..3"), K("C100", C, kC100)};
constexpr EdiPrvek kTDT[] = {E("8051", M, "an..3"), E("8028", C, "an..17"), K("C220", C, kC220),
                             K("C228", C, kC228), K("C040", C, kC040)};
constexpr EdiPrvek kCPS[] = {E("7164", M, "an..12"), E("7166", C, "an..12"), E("7075", C, "an..3")};
constexpr EdiPrvek kPAC[] = {E("7224", C, "n..8"), K("C531", C, kC531), K("C202", C, kC202)};
constexpr EdiPrvek kQTY[] = {K("C186", M, kC186)};
constexpr EdiPrvek kPCI[] = {E("4233", C, "an..3")};
// GIR has four positions of C206. Only the first is mandatory.
constexpr EdiPrvek kGIR[] = {E("7297", M, "an..3"), K("C206", M, kC206), K("C206", C, kC206),
                             K("C206", C, kC206), K("C206", C, kC206)};
constexpr EdiPrvek kLIN[] = {E("1082", C, "an..6"), E("1229", C, "an..3"), K("C212", C, kC212)};
constexpr EdiPrvek kPIA[] = {E("4347", M, "an..3"), K("C212", M, kC212)};

// Searched linearly by plgSegmentAdresare. Each tag appears once, so the first match is the only
// one.
constexpr EdiSegment kSegmenty[] = {
    {"UNB", kUNB}, {"UNH", kUNH}, {"UNT", kUNT}, {"UNZ", kUNZ}, {"BGM", kBGM}, {"DTM", kDTM},
    {"MEA", kMEA}, {"RFF", kRFF}, {"NAD", kNAD}, {"LOC", kLOC}, {"TOD", kTOD}, {"TDT", kTDT},
    {"CPS", kCPS}, {"PAC", kPAC}, {"QTY", kQTY}, {"PCI", kPCI}, {"GIR", kGIR}, {"LIN", kLIN},
    {"PIA", kPIA},
};

// ---- The DESADV segment table (the same entries in D.96A and D.97A) ----
constexpr EdiPolozkaTabulky kSG16[] = {{"RFF", M, 1}};
// A group's first entry is its trigger, and its tag is the same as the tag of the entry that holds
// the group in the enclosing table.
constexpr EdiSkupina kSkupina16{"SG16", kSG16};
// The RFF that opens SG16 can repeat 10 times within one SG15 line group.
constexpr EdiPolozkaTabulky kSG15[] = {{"LIN", M, 1}, {"PIA", C, 10}, {"QTY", C, 10}, {"RFF", C, 10, &kSkupina16}};
constexpr EdiSkupina kSkupina15{"SG15", kSG15};
constexpr EdiPolozkaTabulky kSG13[] = {{"PCI", M, 1}, {"RFF", C, 1}, {"GIR", C, 99}};
constexpr EdiSkupina kSkupina13{"SG13", kSG13};
constexpr EdiPolozkaTabulky kSG11[] = {{"PAC", M, 1}, {"QTY", C, 10}, {"PCI", C, 1000, &kSkupina13}};
constexpr EdiSkupina kSkupina11{"SG11", kSG11};
// CPS is mandatory within SG10, but PAC and LIN are optional. Each one opens its own nested group
// that can repeat up to 9999 times.
constexpr EdiPolozkaTabulky kSG10[] = {{"CPS", M, 1}, {"PAC", C, 9999, &kSkupina11}, {"LIN", C, 9999, &kSkupina15}};
constexpr EdiSkupina kSkupina10{"SG10", kSG10};
constexpr EdiPolozkaTabulky kSG6[] = {{"TDT", M, 1}};
constexpr EdiSkupina kSkupina6{"SG6", kSG6};
constexpr EdiPolozkaTabulky kSG5[] = {{"TOD", M, 1}};
constexpr EdiSkupina kSkupina5{"SG5", kSG5};
constexpr EdiPolozkaTabulky kSG2[] = {{"NAD", M, 1}, {"LOC", C, 10}};
constexpr EdiSkupina kSkupina2{"SG2", kSG2};
constexpr EdiPolozkaTabulky kSG1[] = {{"RFF", M, 1}};
constexpr EdiSkupina kSkupina1{"SG1", kSG1};
// The root table. TPruchodTabulkou starts at its first entry, so a message that does not begin
// with UNH reports UNH as missing, and one that ends without UNT reports UNT.
constexpr EdiPolozkaTabulky kDesadv[] = {
    {"UNH", M, 1},
    {"BGM", M, 1},
    {"DTM", C, 10},
    {"MEA", C, 5},
    {"RFF", C, 10, &kSkupina1},
    {"NAD", C, 99, &kSkupina2},
    {"TOD", C, 10, &kSkupina5},
    {"TDT", C, 10, &kSkupina6},
    {"CPS", C, 9999, &kSkupina10},
    {"UNT", M, 1},
};
// TPruchodTabulkou::VeSkupine compares against this name and the SG names.
constexpr EdiSkupina kTabulkaDesadv{"DESADV", kDesadv};

// clang-format on

} // namespace

// The directory argument is ignored, because both directories share one table.
const EdiSkupina& plgTabulkaDesadv(EdiAdresar /*adresar*/) {
  return kTabulkaDesadv;
}

const EdiSegment* plgSegmentAdresare(EdiAdresar /*adresar*/, std::string_view tag) {
  // Tags are three letters: compared letter by letter, with no call per table entry.
  if (tag.size() != 3) {
    return nullptr;
  }
  for (const EdiSegment& segment : kSegmenty) {
    const std::string_view t = segment.tag;
    // The size test skips any table tag that is not three letters, so the letter comparisons stay
    // within bounds.
    if (t.size() == 3 && t[0] == tag[0] && t[1] == tag[1] && t[2] == tag[2]) {
      return &segment;
    }
  }
  return nullptr;
}

const char* plgNazevAdresare(EdiAdresar adresar) {
  // Every value other than D96A is reported as D.97A.
  return adresar == EdiAdresar::D96A ? "D.96A" : "D.97A";
}

bool plgZnamyRepertoar(std::string_view syntax) {
  // Only these two syntax identifiers have a repertoire here.
  return syntax == "UNOA" || syntax == "UNOB";
}

bool plgZnakVRepertoaru(std::string_view syntax, char32_t znak) {
  // For an unknown or empty syntax identifier every character passes, so the strict check reports
  // no repertoire findings.
  if (!plgZnamyRepertoar(syntax)) {
    return true;
  }
  // Level A: capital letters, digits, space and . , - ( ) / = ' + : ? ! " % & * ; < >.
  // Level B: level A and the small letters.
  constexpr std::u32string_view kZnamenka = U" .,-()/='+:?!\"%&*;<>";
  // The punctuation set starts with the space. Characters outside ASCII are never in either level.
  if ((znak >= U'A' && znak <= U'Z') || (znak >= U'0' && znak <= U'9') ||
      kZnamenka.find(znak) != std::u32string_view::npos) {
    return true;
  }
  // Small letters pass only for UNOB. For UNOA they return false.
  return syntax == "UNOB" && znak >= U'a' && znak <= U'z';
}

} // namespace plg
