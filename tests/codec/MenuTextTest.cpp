// Menu files as text: exact round trips both ways, the normal form, and the texts refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/MenuRecord.h"
#include "menutext/MenuText.h"

using menufile::MenuFileWriter;
using menufile::MenuRecord;

namespace {

std::string TextOf(std::vector<std::uint8_t> const& bytes) {
  menutext::TextResult const result = menutext::MenuFileToText(bytes.data(), bytes.size());
  EXPECT_FALSE(result.damaged);
  return result.text;
}

// The file the editor writes for a new phone.
std::vector<std::uint8_t> DefaultMenu(char16_t const* root) {
  MenuFileWriter writer;
  writer.Record(MenuRecord{1, root, u"", u""});
  writer.Record(MenuRecord{0, u"Popdeck Editor", u"\\Program Files\\Popdeck\\popdeck.exe", u""});
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

std::vector<std::uint8_t> EveryKind() {
  MenuFileWriter writer;
  writer.Record(MenuRecord{1, u"Popdeck", u"", u""});
  writer.Record(MenuRecord{0, u"Write to 555", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"555\""});
  writer.Record(MenuRecord{2, u"[--]", u"", u""});
  writer.Record(MenuRecord{2, u"", u"", u""});
  writer.Record(MenuRecord{2, u"odd", u"x", u""});
  for (char16_t number = 1; number <= 7; ++number) writer.Record(MenuRecord{0, u"Built-in", {u'|', number}, u""});
  writer.Record(MenuRecord{0, u"Built-in 8", u"|\x08", u""});
  writer.Record(MenuRecord{0, u"Peek", u"\\Program Files\\Popdeck\\toolkit\\Peek at messages.BTR", u""});
  writer.Record(MenuRecord{9, u"Unknown kind", u"t", u"p"});
  writer.Record(MenuRecord{0, u"", u"", u"only parameters"});
  writer.Record(MenuRecord{1, u"Empty popup", u"", u""});
  writer.EndList();
  writer.Record(MenuRecord{1, u"Tools", u"", u""});
  writer.Record(MenuRecord{0, u"Notes", u"\\Windows\\notes.exe", u""});
  writer.EndList();
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

std::vector<std::uint8_t> AwkwardTexts() {
  MenuFileWriter writer;
  writer.Record(MenuRecord{1, u" Blanks at both ends ", u"", u""});
  writer.Record(MenuRecord{0, u"^caret|bar", u"a|b", u"100% ^ | x"});
  writer.Record(MenuRecord{0, u"line\nbreak\rtab\t\x01\x7F", u"\\x", u""});
  writer.Record(MenuRecord{0, u"\u00DCn\u00EFc\u00F8d\u00E9 \u4E2D\U0001F600", u"\\\u00E9.exe", u""});
  writer.Record(MenuRecord{0, std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, u"\\x", u""});
  writer.Record(MenuRecord{0, u"# not a comment", u" ", u"  "});
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

// The longest texts the editor takes (a long record), and longer ones it does not make.
std::vector<std::uint8_t> LongRecords() {
  MenuFileWriter writer;
  writer.Record(MenuRecord{1, u"Long", u"", u""});
  writer.Record(MenuRecord{0, std::u16string(127, u'c'), std::u16string(259, u't'), std::u16string(519, u'p')});
  writer.Record(MenuRecord{0, std::u16string(600, u'c'), u"\\x", u""});
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

std::vector<std::uint8_t> DeepPopups(int depth) {
  MenuFileWriter writer;
  for (int i = 0; i < depth; ++i) writer.Record(MenuRecord{1, u"Level", u"", u""});
  writer.Record(MenuRecord{0, u"Bottom", u"\\x", u""});
  for (int i = 0; i <= depth; ++i) writer.EndList();
  return writer.Bytes();
}

// Popups `depth` deep as text, with an entry at the bottom.
std::string DeepText(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += std::string(2 * i, ' ') + "popup Level\n";
  return text + std::string(2 * depth, ' ') + "shortcut Bottom | \\x\n";
}

// A record with bytes after its texts, which the program reads and the editor never writes.
std::vector<std::uint8_t> PaddedRecord() {
  MenuFileWriter writer;
  writer.Record(MenuRecord{1, u"Root", u"", u""});
  std::vector<std::uint8_t> record(4 + 4 + 2 * 2 + 2 * 2 + 4, 0);
  record[0] = static_cast<std::uint8_t>(record.size());
  record[8] = 'A';                      // caption "A", target "", then two stray units
  record[record.size() - 2] = 0x55;
  writer.Raw(record);
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

// A file that stops after a whole record, before the ends of its lists: the program reads it.
std::vector<std::uint8_t> StoppedEarly() {
  std::vector<std::uint8_t> bytes = EveryKind();
  bytes.resize(bytes.size() - 8);  // the ends of the Tools popup's list and of the root's
  return bytes;
}

}  // namespace

TEST(MenuText, EverySoundFileComesBackByteForByte) {
  struct Case {
    char const* name;
    std::vector<std::uint8_t> bytes;
  } const cases[] = {
      {"right default", DefaultMenu(u"Popdeck")}, {"left default", DefaultMenu(u"Left Menu")},
      {"every kind", EveryKind()},                {"awkward texts", AwkwardTexts()},
      {"long records", LongRecords()},            {"deepest popups", DeepPopups(32)},
      {"padded record", PaddedRecord()},          {"no entries", {0, 0, 0, 0}},
      {"empty file", {}},                         {"stopped early", StoppedEarly()},
  };
  for (auto const& c : cases) {
    std::string const text = TextOf(c.bytes);
    menutext::FileResult const back = menutext::TextToMenuFile(text);
    ASSERT_EQ("", back.error) << c.name;
    EXPECT_EQ(c.bytes, back.bytes) << c.name << ":\n" << text.substr(0, 2000);
    EXPECT_EQ(text, TextOf(back.bytes)) << c.name;
  }
}

TEST(MenuText, LinesReadAsAPersonWritesThem) {
  std::string const text = TextOf(EveryKind());
  EXPECT_EQ(0u, text.find("popup Popdeck\n"
                          "  shortcut Write to 555 | \\windows\\tmail.exe | -service \"SMS\" -to \"555\"\n"
                          "  separator\n"
                          "  separator |\n"
                          "  separator odd | x\n"
                          "  builtin Built-in | 1\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("\n  batch Peek | \\Program Files\\Popdeck\\toolkit\\Peek at messages.BTR\n"));
  EXPECT_NE(std::string::npos, text.find("\n  shortcut Built-in 8 | ^|^u0008\n"));
  EXPECT_NE(std::string::npos, text.find("\n  kind:9 Unknown kind | t | p\n"));
  EXPECT_NE(std::string::npos, text.find("\n  shortcut  |  | only parameters\n"));
  EXPECT_NE(std::string::npos, text.find("\n  popup Tools\n    shortcut Notes | \\Windows\\notes.exe\n"));
  std::string const awkward = TextOf(AwkwardTexts());
  EXPECT_NE(std::string::npos, awkward.find("popup ^ Blanks at both ends^ \n"));
  EXPECT_NE(std::string::npos, awkward.find("shortcut ^^caret^|bar | a^|b | 100% ^^ ^| x\n"));
  EXPECT_NE(std::string::npos, awkward.find("shortcut line^nbreak^rtab^t^u0001^u007F | \\x\n"));
  EXPECT_NE(std::string::npos, awkward.find("shortcut a^uD800b^uDC00 | \\x\n"));
  EXPECT_EQ(0u, TextOf(LongRecords()).find("popup Long\n  shortcut ccc")) << "the editor's longest texts as a line";
  EXPECT_NE(std::string::npos, TextOf(LongRecords()).find("\n  raw 0000000063006300")) << "a longer caption as bytes";
  EXPECT_EQ("cut 1\n", TextOf({})) << "an empty file stops in the top-level list";
  std::string const stopped = TextOf(StoppedEarly());
  EXPECT_EQ("    shortcut Notes | \\Windows\\notes.exe\ncut 2\n", stopped.substr(stopped.size() - 46));
}

TEST(MenuText, HandWrittenTextTakesItsNormalForm) {
  std::string const written =
      "\xEF\xBB\xBF# my menu\r\n"
      "popup   Popdeck  \r\n"
      "\r\n"
      "  kind:0 Notes|\\Windows\\notes.exe|\r\n"
      "    # a comment deeper than anything\r\n"
      "  kind:1 Games\r\n"
      "    shortcut Caf^u00e9 | \\x\r\n"
      "  kind:2 [--]\n";
  menutext::FileResult const file = menutext::TextToMenuFile(written);
  ASSERT_EQ("", file.error);
  EXPECT_EQ(
      "popup Popdeck\n"
      "  shortcut Notes | \\Windows\\notes.exe\n"
      "  popup Games\n"
      "    shortcut Caf\xC3\xA9 | \\x\n"
      "  separator\n",
      TextOf(file.bytes));
}

TEST(MenuText, TextsTheProgramWouldRefuseAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    char const* error;
  } const cases[] = {
      {"popup A\n  folder B\n", "line 2: expected a kind"},
      {"popup A\n\tshortcut B\n", "line 2: indentation is made of spaces"},
      {"popup A\n   shortcut B\n", "line 2: indentation is two spaces"},
      {"popup A\n    shortcut B\n", "line 2: expected at most 2 spaces"},
      {"popup A\n  shortcut B\n    shortcut C\n", "line 3: only a popup has entries"},
      {"shortcut A | b | c | d\n", "line 1: expected at most three fields"},
      {"shortcut A^x\n", "line 1: unknown escape ^x"},
      {"shortcut A^\n", "line 1: '^' at the end"},
      {"shortcut A^u12G4\n", "line 1: ^u needs four hexadecimal digits"},
      {"shortcut A\xC3\n", "line 1: the text is not UTF-8"},
      {"shortcut \xED\xA0\x80\n", "line 1: the text is not UTF-8"},
      {"builtin A | 8\n", "line 1: a built-in command's target is its number"},
      {"batch A | \\x.exe\n", "line 1: a batch file's target ends in .btr"},
      {"shortcut A | \\50%.exe\n", "line 1: a target cannot hold '%'"},
      {"shortcut " + std::string(128, 'c') + "\n", "line 1: a caption is at most 127"},
      {"shortcut A | " + std::string(260, 't') + "\n", "line 1: a target is at most 259"},
      {"shortcut A | b | " + std::string(520, 'p') + "\n", "line 1: parameters are at most 519"},
      {"raw 0000000041\n", "line 1: a raw record is an even number of bytes"},
      {"raw 00000000zz00000000000000\n", "line 1: a raw record is written in hexadecimal"},
      {"raw 000000004100410041004100\n", "line 1: the raw record's texts do not end inside it"},
      {"popup A\ncut 1\nshortcut B\n", "line 3: \"cut\" ends the text"},
      {DeepText(33), "line 34: popups nest at most 32 deep"},
      {"popup A\ncut 3\n", "line 2: \"cut N\" stands unindented, N from 1 to the 2 lists"},
      {"popup A\ncut 0\n", "line 2: \"cut N\""},
      {"popup A\n  cut 1\n", "line 2: \"cut N\""},
  };
  for (auto const& c : cases) {
    menutext::FileResult const result = menutext::TextToMenuFile(c.text);
    EXPECT_EQ(0u, result.error.find(c.error)) << c.text.substr(0, 40) << " gave: " << result.error;
    EXPECT_TRUE(result.bytes.empty());
  }
}

TEST(MenuText, ADamagedFileIsPrintedAsFarAsItIsSound) {
  std::vector<std::uint8_t> bytes = EveryKind();
  bytes.resize(bytes.size() / 2);
  menutext::TextResult const result = menutext::MenuFileToText(bytes.data(), bytes.size());
  EXPECT_TRUE(result.damaged);
  std::string const whole = TextOf(EveryKind());
  ASSERT_FALSE(result.text.empty());
  EXPECT_EQ(0u, whole.find(result.text)) << "the sound part is the start of the whole text";
}
