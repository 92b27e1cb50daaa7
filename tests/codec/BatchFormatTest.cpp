// The batch file format over bytes. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/BatchFormat.h"

using namespace batchfile;

namespace {

// Writes each unit low byte first, after the mark FF FE if asked for: u"s" becomes FF FE 73 00.
std::vector<std::uint8_t> File(std::u16string const& text, bool mark = true) {
  std::vector<std::uint8_t> bytes;
  if (mark) bytes = {0xFF, 0xFE};
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

std::vector<std::u16string> Lines(std::u16string const& text, bool mark = true) {
  auto const bytes = File(text, mark);
  return ReadLines(bytes.data(), bytes.size());
}

}  // namespace

TEST(BatchFormat, LinesAreCutAtTheirLineEndAndTheMarkIsSkipped) {
  EXPECT_EQ((std::vector<std::u16string>{u"s500", u"b", u"rx.exe"}), Lines(u"s500\r\nb\r\nrx.exe"));
  EXPECT_TRUE(Lines(u"").empty()) << "only the mark";
  // The first two bytes are dropped whatever they are, so without a mark the "s" of "s500" is
  // lost.
  EXPECT_EQ((std::vector<std::u16string>{u"500"}), Lines(u"s500\r\n", false)) << "no mark: the letter goes";
}

TEST(BatchFormat, AnOverlongLineKeepsItsFirstPartAndNeverBecomesTwoCommands) {
  std::u16string const tail = u"k112";
  // 1 + 300 + 4 = 305 units, well over what a line keeps, with a tail that would be a valid key
  // command if it were read as a line of its own.
  std::u16string const longLine = u"x" + std::u16string(300, u'a') + tail;
  auto const lines = Lines(longLine + u"\r\nb\r\n");
  ASSERT_EQ(2u, lines.size());
  // The first 259 units stay and the rest is skipped up to the line end, so the second line is "b"
  // and not a piece ending in "k112".
  EXPECT_EQ(259u, lines[0].size());
  EXPECT_EQ(u"b", lines[1]);
  // A text may have 256 units at most, fewer than the 259 a line keeps when read.
  EXPECT_TRUE(FitsInALine(std::u16string(256, u'a')));
  EXPECT_FALSE(FitsInALine(std::u16string(257, u'a')));
}

TEST(BatchFormat, FieldsAndNumbers) {
  struct Case {
    std::u16string text;
    std::u16string first, second;
    int count;
  } const cases[] = {
      {u"\\a.exe,-x,-y", u"\\a.exe", u"-x", 2}, {u",\\a.exe", u"\\a.exe", u"", 1}, {u"a,,,b", u"a", u"b", 2},
      {u"", u"", u"", 0},                        {u",,", u"", u"", 0},               {u"one", u"one", u"", 1},
  };
  // Empty fields are skipped and not counted, so "a,,,b" gives "a" and "b". The count stops at
  // two: the "-y" of the first case is neither returned nor counted.
  for (auto const& c : cases) {
    Fields const fields = SplitFields(c.text);
    EXPECT_EQ(c.first, fields.first);
    EXPECT_EQ(c.second, fields.second);
    EXPECT_EQ(c.count, fields.count);
  }
  // A leading blank is skipped and reading stops at the first character that is no digit, so
  // "-5ms" gives -5; text without a number gives 0.
  EXPECT_EQ(250, ReadNumber(u" 250"));
  EXPECT_EQ(0, ReadNumber(u"abc"));
  EXPECT_EQ(-5, ReadNumber(u"-5ms"));
  EXPECT_EQ(368, ReadNumber(u"368"));
}

TEST(BatchFormat, LoadingKeepsUsableLinesAndSavingWritesLowerCase) {
  // The letter is matched in either case and stored in lower case. An "s" line needs a number
  // other than 0, so "s0" and "sabc" are refused; "bzz" loses its text, while "r" is marked as
  // having text although it is empty.
  struct Case {
    std::u16string line;
    bool kept;
    char16_t type;
    std::u16string text;
    bool hasText;
  } const cases[] = {
      {u"S 250", true, u's', u" 250", true}, {u"s0", false, 0, u"", false},     {u"sabc", false, 0, u"", false},
      {u"K112", true, u'k', u"112", true},   {u"bzz", true, u'b', u"", false},    {u"r", true, u'r', u"", true},
      {u"X\\a,b", true, u'x', u"\\a,b", true}, {u"z1", false, 0, u"", false},    {u"", false, 0, u"", false},
  };
  std::vector<Command> kept;
  for (auto const& c : cases) {
    Command command;
    EXPECT_EQ(c.kept, LoadLine(c.line, command)) << std::string(c.line.begin(), c.line.end());
    // A refused line leaves no command to compare, so the type and text in its row are only
    // placeholders.
    if (!c.kept) continue;
    EXPECT_EQ(c.type, command.type);
    EXPECT_EQ(c.text, command.text);
    EXPECT_EQ(c.hasText, command.hasText);
    kept.push_back(command);
  }
  // Saving and reading back must give the five kept commands in order: "S 250" returns as "s 250"
  // and "bzz" as a bare "b".
  auto const bytes = EncodeFile(kept);
  EXPECT_EQ((std::vector<std::u16string>{u"s 250", u"k112", u"b", u"r", u"x\\a,b"}),
            ReadLines(bytes.data(), bytes.size()));
  // ReadLines skips the mark without reporting it, so the two bytes are checked here.
  EXPECT_EQ(0xFF, bytes[0]);
  EXPECT_EQ(0xFE, bytes[1]);
}

TEST(BatchFormat, ANameThatWouldLeaveTheFolderOrNameADeviceIsNoBatchName) {
  struct Case {
    char16_t const* name;
    bool usable;
  };
  // Device names are refused in any letter case and also before an extension, as in "Nul.txt" and
  // "PRN .x", but a longer word that starts with one passes: "Console", "COM10", "nul1". A blank
  // may lead a name but not end it, and a dot may stand inside but not at the end.
  Case const cases[] = {
      {u"Start menu", true},    {u"copy (2) Notes", true}, {u"a.b", true},         {u" leading", true},
      {u"Console", true},       {u"COM10", true},          {u"nul1", true},        {u"\u00e9t\u00e9", true},
      {u"", false},             {u"   ", false},           {u".", false},          {u"..", false},
      {u"..\\..\\evil", false}, {u"sub\\name", false},     {u"sub/name", false},   {u"P:name", false},
      {u"what?", false},        {u"a*", false},            {u"say \"hi\"", false}, {u"a<b>c|d", false},
      {u"tab\there", false},    {u"ends.", false},         {u"ends ", false},      {u"CON", false},
      {u"con", false},          {u"Nul.txt", false},       {u"aux ", false},       {u"PRN .x", false},
      {u"com1", false},         {u"LPT9", false},
  };
  for (Case const& c : cases) {
    std::u16string const name(c.name);
    // The name is narrowed unit by unit just to label a failure.
    EXPECT_EQ(c.usable, IsBatchName(name)) << std::string(name.begin(), name.end());
  }
}
