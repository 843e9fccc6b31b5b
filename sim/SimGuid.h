// GUID values as SQL Server stores them: the first three groups in little-endian byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zsim {

// Text of a 16-byte GUID value as SQL Server converts a uniqueidentifier to text.
std::string GuidBytesToText(const std::vector<std::uint8_t>& bytes);
// The 16 bytes SQL Server stores for a GUID text (with or without braces); empty when the
// text is no GUID.
std::vector<std::uint8_t> GuidTextToBytes(const std::string& text);

} // namespace zsim
