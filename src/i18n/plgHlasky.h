// The message table: every text the plugin shows that is not data, addressed by its index.
// Czech texts are built in, Slovak texts for most messages; other languages come from
// language libraries (i18n/plgJazyky.h).
#pragma once

#include "hostapi/Zalmor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plg {

// Index into the message table, 0 to 172; 0 stands for "no message".
using TplgTxt = int;

struct TplgHlaska {
  TplgTxt SelfIdent;
  std::string_view H;    // Czech text
  std::string_view SK;   // Slovak text; empty when there is none
  std::uint32_t W;       // 5000000 + index: the number language libraries translate
  std::string_view GUID; // identity of an external message registered with the host, or empty
  std::string_view I;    // note for translators
  std::string_view E;    // English text, where known
  std::string_view D;    // German text, where known
};

constexpr int plgPocetHlasek = 176;
constexpr std::uint32_t plgPrvniCisloHlasky = 5000000;

// Message n of the table; n outside 0..175 throws std::out_of_range.
const TplgHlaska& GplgHlasky(TplgTxt n);

// The text of message n in the user's language (the current lookup); empty for an index
// outside the table.
std::string plgHlaska(TplgTxt n);

// A text that is only a message number (W, i.e. 5000001 to 5000172) becomes that message's
// text; any other text is returned unchanged.
std::string plgPrelozChybu(const std::string& text);

// Name of a user-defined host browse (number above 99999) from TabObecnyPrehled; empty for a
// host browse up to 99999. A missing user browse throws plg::Exception with message 87.
std::string plgNazevUzivPrehledu(const Zalmor& zalmor, int browse);

} // namespace plg
