// Captions cut short for a popup's entry or an Undo entry: the one function both use.
#include <gtest/gtest.h>

#include <string>

#include "support/CaptionCut.h"

TEST(CaptionCut, KeepsTheFirstUnitsAndNeverHalfACharacter) {
  struct Case {
    char const* what;
    std::wstring caption;
    std::size_t keep;
    std::wstring cut;
  } const cases[] = {
      {"plain text", L"Messages", 4, L"Mess\x2026"},
      {"nothing kept", L"Messages", 0, L"\x2026"},
      {"more kept than there is", L"Mail", 10, L"Mail\x2026"},
      {"a pair kept whole", L"ab\xD83D\xDE00z", 4, L"ab\xD83D\xDE00\x2026"},
      {"a cut inside a pair keeps it out", L"ab\xD83D\xDE00z", 3, L"ab\x2026"},
      {"a pair first, cut inside it", L"\xD83D\xDE00z", 1, L"\x2026"},
      {"a lone low half is a unit like any", L"a\xDE00z", 2, L"a\xDE00\x2026"},
  };
  for (Case const& c : cases) EXPECT_EQ(c.cut, CutWithEllipsis(c.caption, c.keep)) << c.what;
}
