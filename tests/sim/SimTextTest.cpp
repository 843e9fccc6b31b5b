// Case mapping of the simulator's names and keywords: ASCII letters only.
#include "sim/SimText.h"

#include <gtest/gtest.h>

namespace {

TEST(SimText, CaseMappingChangesTheAsciiLettersOnly) {
  EXPECT_EQ(zsim::AsciiUpper("Kód žluť_1"), "KóD žLUť_1");
  EXPECT_EQ(zsim::AsciiLower("KÓD ŽLUŤ_1"), "kÓd ŽluŤ_1");
}

} // namespace
