// The menu file format over bytes. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/MenuRecord.h"

using namespace menufile;
using Bytes = std::vector<std::uint8_t>;

namespace {

MenuRecord Item(std::uint32_t kind, std::u16string caption, std::u16string target = u"", std::u16string parameters = u"") {
  MenuRecord record;
  record.kind = kind;
  record.caption = std::move(caption);
  record.target = std::move(target);
  record.parameters = std::move(parameters);
  return record;
}

Bytes Encode(MenuRecord const& record) {
  Bytes bytes(RecordLength(record));
  EXPECT_EQ(bytes.size(), EncodeRecord(record, bytes.data(), bytes.size()));
  return bytes;
}

void Append32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Root "Popdeck" with a shortcut, a popup holding one item, and an empty popup.
Bytes SampleMenu() {
  MenuFileWriter writer;
  writer.Record(Item(1, u"Popdeck"));
  writer.Record(Item(0, u"Mail", u"\\Windows\\tmail.exe", u"-service \"SMS\""));
  writer.Record(Item(1, u"Games"));
  writer.Record(Item(0, u"Chess", u"\\Games\\Chess.lnk"));
  writer.EndList();
  writer.Record(Item(1, u"Empty"));
  writer.EndList();
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

void ExpectSame(MenuRecord const& expected, MenuRecord const& actual) {
  EXPECT_EQ(expected.kind, actual.kind);
  EXPECT_EQ(expected.caption, actual.caption);
  EXPECT_EQ(expected.target, actual.target);
  EXPECT_EQ(expected.parameters, actual.parameters);
}

}  // namespace

TEST(MenuRecord, LayoutOfSmallRecordsByteForByte) {
  EXPECT_EQ((Bytes{18, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 0, 0, 'x', 0, 0, 0, 0, 0}), Encode(Item(0, u"A", u"x")));
  EXPECT_EQ((Bytes{20, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 0, 0, 'x', 0, '%', 0, 'p', 0, 0, 0}),
            Encode(Item(2, u"A", u"x", u"p")));
  EXPECT_EQ((Bytes{14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Encode(Item(1, u"")));
}

TEST(MenuRecord, EncodeRefusesARecordLongerThanItsBuffer) {
  Bytes buffer(17, 0xAA);
  EXPECT_EQ(0u, EncodeRecord(Item(0, u"A", u"x"), buffer.data(), buffer.size()));
  EXPECT_EQ(Bytes(17, 0xAA), buffer);
}

TEST(MenuRecord, SecondStringSplitsAtItsFirstPercent) {
  struct Case {
    Bytes body;
    std::u16string target, parameters;
  } const cases[] = {
      {{0, 0, 0, 0, 'c', 0, 0, 0, 'a', 0, '%', 0, 'b', 0, '%', 0, 'c', 0, 0, 0}, u"a", u"b%c"},
      {{0, 0, 0, 0, 'c', 0, 0, 0, '%', 0, 0, 0}, u"", u""},
      {{0, 0, 0, 0, 'c', 0, 0, 0, 'a', 0, 0, 0, 'z', 0, 'z', 0}, u"a", u""},  // units after the NUL are ignored
  };
  for (auto const& c : cases) {
    MenuRecord record;
    ASSERT_TRUE(ParseRecord(c.body.data(), c.body.size(), record));
    EXPECT_EQ(u"c", record.caption);
    EXPECT_EQ(c.target, record.target);
    EXPECT_EQ(c.parameters, record.parameters);
  }
}

TEST(MenuRecord, RecordWithoutStringEndsIsRefused) {
  Bytes const noCaptionEnd = {0, 0, 0, 0, 'c', 0, 'd', 0};
  Bytes const noTargetEnd = {0, 0, 0, 0, 'c', 0, 0, 0, 't', 0};
  MenuRecord record;
  EXPECT_FALSE(ParseRecord(noCaptionEnd.data(), noCaptionEnd.size(), record));
  EXPECT_FALSE(ParseRecord(noTargetEnd.data(), noTargetEnd.size(), record));
}

TEST(MenuFile, OneShortcutMenuIsRootShortcutZeroZero) {
  MenuFileWriter writer;
  writer.Record(Item(1, u"R"));
  writer.Record(Item(0, u"A", u"x"));
  writer.EndList();
  writer.EndList();
  Bytes expected = Encode(Item(1, u"R"));
  Bytes const shortcut = Encode(Item(0, u"A", u"x"));
  expected.insert(expected.end(), shortcut.begin(), shortcut.end());
  Append32(expected, 0);
  Append32(expected, 0);
  EXPECT_EQ(expected, writer.Bytes());
}

TEST(MenuFile, WrittenTreeReadsBackToTheSameTree) {
  Bytes const bytes = SampleMenu();
  MenuFileContents const contents = ParseMenuFile(bytes.data(), bytes.size());
  EXPECT_FALSE(contents.damaged);
  ASSERT_EQ(5u, contents.nodes.size());
  int const parents[] = {-1, 0, 0, 2, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parents[i], contents.nodes[i].parent) << i;
  ExpectSame(Item(0, u"Mail", u"\\Windows\\tmail.exe", u"-service \"SMS\""), contents.nodes[1].record);
  ExpectSame(Item(1, u"Empty"), contents.nodes[4].record);
}

TEST(MenuFile, RootWithoutChildListAndRecordsOfOtherKindsHaveNoChildren) {
  // A root written as kind 0 (its children were all deleted): record, final 0.
  MenuFileWriter writer;
  writer.Record(Item(0, u"Popdeck"));
  writer.EndList();
  MenuFileContents contents = ParseMenuFile(writer.Bytes().data(), writer.Bytes().size());
  EXPECT_FALSE(contents.damaged);
  ASSERT_EQ(1u, contents.nodes.size());
  EXPECT_EQ(0u, contents.nodes[0].record.kind);

  Bytes const empty;
  contents = ParseMenuFile(empty.data(), 0);
  EXPECT_TRUE(contents.nodes.empty());
  EXPECT_FALSE(contents.damaged);
}

TEST(MenuFile, LongItemsAreStoredWholeAndShortOnesKeepTheClassicLayout) {
  MenuRecord const longest = Item(0, std::u16string(127, u'c'), std::u16string(259, u't'), std::u16string(519, u'p'));
  ASSERT_GT(RecordLength(longest), kRecordCapacity);
  MenuFileWriter writer;
  writer.Record(Item(1, u"Root"));
  writer.Record(longest);
  writer.Record(Item(0, u"after", u"x"));
  writer.EndList();
  writer.EndList();
  MenuFileContents const contents = ParseMenuFile(writer.Bytes().data(), writer.Bytes().size());
  EXPECT_FALSE(contents.damaged);
  ASSERT_EQ(3u, contents.nodes.size());
  ExpectSame(longest, contents.nodes[1].record);
  EXPECT_EQ(0, contents.nodes[2].parent);
}

TEST(MenuFile, DamagedFilesKeepWhatWasSoundAndSayTheyAreDamaged) {
  Bytes const good = SampleMenu();
  auto withLength = [&](std::uint32_t length) {
    Bytes bytes = Encode(Item(1, u"Root"));
    Append32(bytes, length);
    bytes.insert(bytes.end(), 40, 'z');
    return bytes;
  };
  Bytes trailing = good;
  trailing.push_back(7);
  Bytes noNul = Encode(Item(1, u"Root"));
  Append32(noNul, 16);
  Bytes const unterminated = {0, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0};
  noNul.insert(noNul.end(), unterminated.begin(), unterminated.end());

  struct Case {
    char const* what;
    Bytes bytes;
    std::size_t soundNodes;
  } const cases[] = {
      {"length below the smallest record", withLength(12), 1},
      {"length above the long-record limit", withLength(kLongRecordCapacity + 2), 1},
      {"odd length", withLength(17), 1},
      {"record longer than the rest of the file", withLength(200), 1},
      {"record without string ends", noNul, 1},
      {"bytes after the end", trailing, 5},
      {"half a length field", Bytes(good.begin(), good.begin() + 2), 0},
  };
  for (auto const& c : cases) {
    MenuFileContents const contents = ParseMenuFile(c.bytes.data(), c.bytes.size());
    EXPECT_TRUE(contents.damaged) << c.what;
    EXPECT_EQ(c.soundNodes, contents.nodes.size()) << c.what;
  }
}

TEST(MenuFile, EveryTruncationReadsAPrefixOfTheTree) {
  Bytes const good = SampleMenu();
  MenuFileContents const whole = ParseMenuFile(good.data(), good.size());
  for (std::size_t size = 0; size < good.size(); ++size) {
    Bytes const cut(good.begin(), good.begin() + size);  // exact size: a sanitizer sees any over-read
    MenuFileContents const part = ParseMenuFile(cut.data(), cut.size());
    ASSERT_LE(part.nodes.size(), whole.nodes.size());
    for (std::size_t i = 0; i < part.nodes.size(); ++i) {
      EXPECT_EQ(whole.nodes[i].parent, part.nodes[i].parent);
      ExpectSame(whole.nodes[i].record, part.nodes[i].record);
    }
  }
}

TEST(MenuFile, RecordsNestedDeeperThanTheLimitAreDamage) {
  // The file of the report: popups of a one-letter caption nested 20,000 deep, then the ends.
  auto nested = [](std::size_t depth) {
    MenuFileWriter writer;
    for (std::size_t i = 0; i < depth; ++i) writer.Record(Item(1, u"p"));
    for (std::size_t i = 0; i <= depth; ++i) writer.EndList();
    return writer.Bytes();
  };
  Bytes const deepest = nested(kDeepestNesting + 1);  // the last popup has kDeepestNesting above it
  MenuFileContents const fits = ParseMenuFile(deepest.data(), deepest.size());
  EXPECT_FALSE(fits.damaged);
  EXPECT_EQ(kDeepestNesting + 1, fits.nodes.size());

  for (std::size_t depth : {kDeepestNesting + 2, std::size_t{20000}}) {
    Bytes const deep = nested(depth);
    MenuFileContents const read = ParseMenuFile(deep.data(), deep.size());
    EXPECT_TRUE(read.damaged) << depth;
    ASSERT_EQ(kDeepestNesting + 1, read.nodes.size()) << "the levels that fit are kept";
    EXPECT_EQ(static_cast<int>(kDeepestNesting) - 1, read.nodes.back().parent);
  }
}

namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (Bytes const& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// A record's bytes with their length field set to their size.
Bytes WithLength(Bytes record) {
  for (int i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(record.size() >> (8 * i));
  return record;
}

}  // namespace

TEST(MenuFile, OnlyWhatTheWriterWritesCountsAsWrittenForm) {
  Bytes const sample = SampleMenu();
  Bytes end;
  Append32(end, 0);
  Bytes const root = Encode(Item(1, u"Popdeck"));
  // A shortcut with one more unit after its target: a record another program might write.
  Bytes padded = Encode(Item(0, u"Mail", u"\\mail.exe"));
  padded.insert(padded.end(), {0x41, 0x00});
  // A target ended by '%' with nothing after it.
  Bytes percent = Encode(Item(0, u"Half", u"\\half.exe%"));
  // A shortcut whose last unit is not the zero the writer puts there.
  Bytes nonzero = Encode(Item(0, u"Mail", u"\\mail.exe"));
  nonzero[nonzero.size() - 2] = 0x41;
  Bytes const padded1 = WithLength(padded);
  struct Case {
    char const* what;
    Bytes file;
    bool whole;
    bool written;
  } const cases[] = {
      {"the writer's own file", sample, true, true},
      {"one more byte after the end", Concat({sample, {0x00}}), false, false},
      {"lists never ended", Bytes(sample.begin(), sample.end() - 8), false, false},
      {"two top-level records", Concat({root, end, root, end, end}), false, false},
      {"a padded record", Concat({root, padded1, end, end}), true, false},
      {"a target ended by '%'", Concat({root, percent, end, end}), true, false},
      {"a non-zero last unit", Concat({root, nonzero, end, end}), true, false},
      {"the same records as the writer writes them",
       Concat({root, Encode(Item(0, u"Mail", u"\\mail.exe")), Encode(Item(0, u"Half", u"\\half.exe")), end, end}), true,
       true},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.whole, IsWholeMenuFile(c.file.data(), c.file.size())) << c.what;
    EXPECT_EQ(c.written, IsWrittenMenuFile(c.file.data(), c.file.size())) << c.what;
  }
}
