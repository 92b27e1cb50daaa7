// The phone's shortcut files: "<length>#<command line>".
#include <gtest/gtest.h>

#include "device/ShortcutText.h"

TEST(ShortcutText, TheLengthCutsTheLineAndLineEndsGo) {
  struct Case {
    char const* bytes;
    char const* line;  // null: not a shortcut
  } const cases[] = {
      {"21#\\Windows\\contacts.exe", "\\Windows\\contacts.exe"},
      {"5#abcdefg", "abcde"},
      {"3#ab\r\n", "ab"},
      {"40#short", "short"},
      {"99999999999999999999999999#huge length", "huge length"},
      {"0#", ""},
      {"#abc", nullptr},
      {"12a#abc", nullptr},
      {"no length", nullptr},
      {"", nullptr},
  };
  for (auto const& c : cases) {
    std::optional<std::string> const line = device::ParseShortcutText(c.bytes);
    if (!c.line) {
      EXPECT_FALSE(line) << c.bytes;
    } else {
      ASSERT_TRUE(line) << c.bytes;
      EXPECT_EQ(c.line, *line) << c.bytes;
    }
  }
  EXPECT_EQ("46#\"\\Program Files\\Popdeck\\popdeck.exe\" -showmenu",
            device::ShortcutText("\"\\Program Files\\Popdeck\\popdeck.exe\" -showmenu"));
}
