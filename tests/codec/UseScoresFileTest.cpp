// The file of how often each item runs: identities, decay, and a reader that trusts nothing it
// did not write. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "find/UseScoresFile.h"

using usage::Entry;

namespace {

// ReadScores takes its input as text. The range constructor copies by length, so zero bytes inside
// the file survive.
std::string AsText(std::vector<std::uint8_t> const& bytes) { return {bytes.begin(), bytes.end()}; }

std::int64_t const kDay = 24 * 60 * 60;
std::int64_t const kNow = 1798761600;  // 2027-01-01

// The identities ascend, because the round trip below compares this list directly with what the
// reader returns. The stamp of 0 is the earliest time the reader takes; -1 is refused further
// down.
std::vector<Entry> ThreeEntries() { return {{0x10, 3.0, kNow}, {0x20, 0.5, kNow - kDay}, {0x30, 12.25, 0}}; }

}  // namespace

TEST(UseScoresFile, AScoreHalvesEveryFourteenDaysAndAClockSetBackDecaysNothing) {
  struct Case {
    double score;
    std::int64_t age;
    double expected;
  } const cases[] = {
      {4, 0, 4},
      {4, 14 * kDay, 2},
      {4, 28 * kDay, 1},
      {4, 7 * kDay, 4 / std::sqrt(2.0)},
      {1, 140 * kDay, 1.0 / 1024},
      {4, -3 * kDay, 4},
  };
  // The age is turned into a stamp, so the age of -3 days gives a stamp three days after now and
  // the score must stay 4. At 140 days there are ten halvings, hence 1/1024; at 7 days half a
  // halving, a division by the square root of 2.
  for (auto const& c : cases) EXPECT_NEAR(c.expected, usage::Decayed(c.score, kNow - c.age, kNow), 1e-9) << c.age / kDay << " days";
}

TEST(UseScoresFile, AnItemIsItsCaptionTargetAndParameters) {
  std::uint64_t const notes = usage::Identity(u"Notes", u"\\Windows\\notes.exe", u"");
  EXPECT_EQ(notes, usage::Identity(u"Notes", u"\\Windows\\notes.exe", u"")) << "the same texts, wherever the item is";
  struct Case {
    char const* what;
    // In the case of the moved letter, caption and target joined give the same text as the
    // original, so an identity made from the plain joined text would fail here. Where each text
    // ends has to count.
    std::u16string caption, target, parameters;
  } const others[] = {
      {"another caption", u"Note", u"\\Windows\\notes.exe", u""},
      {"another target", u"Notes", u"\\Windows\\notes2.exe", u""},
      {"parameters", u"Notes", u"\\Windows\\notes.exe", u"-new"},
      {"a letter moved from the caption to the target", u"Note", u"s\\Windows\\notes.exe", u""},
      {"the target as parameters", u"Notes", u"", u"\\Windows\\notes.exe"},
  };
  for (auto const& c : others) EXPECT_NE(notes, usage::Identity(c.caption, c.target, c.parameters)) << c.what;
}

TEST(UseScoresFile, WhatIsWrittenReadsBackTheSame) {
  std::vector<Entry> entries = ThreeEntries();
  // Handed over as 0x30, 0x10, 0x20, so the comparison passes only if the order is restored on the
  // way.
  std::vector<std::uint8_t> const bytes = usage::WriteScores({entries[2], entries[0], entries[1]});
  // A header of 12 bytes, 24 for each entry and a checksum of 4: 88 bytes for three entries.
  EXPECT_EQ(12u + 3 * 24 + 4, bytes.size());
  auto const read = usage::ReadScores(AsText(bytes));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(entries, *read) << "sorted by identity";
  // An empty list still makes a sound file: the reader returns an empty vector, which differs from
  // the empty optional of a refusal.
  auto const none = usage::ReadScores(AsText(usage::WriteScores({})));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(UseScoresFile, TheWriterKeepsOneEntryAnItemAndTheHighestScoresWhenThereAreTooMany) {
  // Identity 7 keeps the score 1 although the later duplicate is higher: position decides, not
  // score.
  auto const read = usage::ReadScores(AsText(usage::WriteScores({{7, 1, kNow}, {7, 2, kNow}, {8, 0, kNow}})));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((std::vector<Entry>{{7, 1, kNow}}), *read) << "the first of one identity; no score of 0";
  std::vector<Entry> many;
  // Scores rise with the identities, so the ten entries over the limit that must go are identities
  // 0 to 9, and 10 comes first.
  for (std::uint64_t i = 0; i < usage::kMostEntries + 10; ++i) many.push_back({i, 1.0 + static_cast<double>(i), kNow});
  auto const kept = usage::ReadScores(AsText(usage::WriteScores(many)));
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(usage::kMostEntries, kept->size());
  EXPECT_EQ(10u, kept->front().identity) << "the lowest scores went";
}

// A damaged, cut, grown, foreign or made-up file is no scores file: the program starts afresh.
TEST(UseScoresFile, ADamagedOrForeignFileIsRefused) {
  std::string const good = AsText(usage::WriteScores(ThreeEntries()));
  ASSERT_TRUE(usage::ReadScores(good).has_value());
  // The flips also reach the header and the stored checksum, not just the entries.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string damaged = good;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(usage::ReadScores(damaged).has_value()) << "a bit flipped in byte " << i;
  }
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(usage::ReadScores(good.substr(0, size)).has_value()) << "cut to " << size;
  EXPECT_FALSE(usage::ReadScores(good + std::string(1, '\0')).has_value()) << "a byte more";
  EXPECT_FALSE(usage::ReadScores(std::string(usage::kLargestFile + 1, 'P')).has_value()) << "too large";
  EXPECT_FALSE(usage::ReadScores("PDUS").has_value());
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first one.
  EXPECT_FALSE(usage::ReadScores(std::string("\xFF\xFEp\0o\0p\0u\0p\0", 12)).has_value()) << "another file";

  // Entries whose checksum agrees but which the program never writes.
  auto made = [](std::vector<Entry> const& entries) {
    // Written as the writer would, then the entries put in as given, the checksum made again.
    std::vector<std::uint8_t> bytes = usage::WriteScores(std::vector<Entry>(entries.size(), Entry{0, 1, 0}));
    // Only the header is kept. The placeholder entries share identity 0, so the writer merges them
    // and its count can't be relied on.
    bytes.resize(12);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint64_t fields[3] = {entries[i].identity, 0, static_cast<std::uint64_t>(entries[i].stamp)};
      // The score's bit pattern is copied, not its value converted, so NaN and infinity reach the
      // file unchanged.
      std::memcpy(&fields[1], &entries[i].score, 8);
      for (std::uint64_t field : fields)
        for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<std::uint8_t>(field >> (8 * b)));
    }
    // Sets the low byte of the count, enough for lists of up to 255 entries. This must come before
    // the hash, which covers the header too.
    bytes[8] = static_cast<std::uint8_t>(entries.size());
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(hash >> (8 * b)));
    return AsText(bytes);
  };
  // Shows that the refusals below come from the entries themselves and not from a badly built
  // file.
  ASSERT_TRUE(usage::ReadScores(made({{1, 2, kNow}, {2, 3, kNow}})).has_value()) << "the helper makes sound files";
  struct Case {
    char const* what;
    std::vector<Entry> entries;
  } const cases[] = {
      {"out of order", {{2, 1, kNow}, {1, 1, kNow}}},
      {"one item twice", {{1, 1, kNow}, {1, 1, kNow}}},
      {"a score of 0", {{1, 0, kNow}}},
      {"a negative score", {{1, -1, kNow}}},
      {"no number", {{1, std::numeric_limits<double>::quiet_NaN(), kNow}}},
      {"an endless score", {{1, std::numeric_limits<double>::infinity(), kNow}}},
      {"a score too high", {{1, usage::kHighestScore, kNow}}},
      {"a time before 1970", {{1, 1, -1}}},
  };
  // The limit itself is refused, so a valid score lies strictly between 0 and kHighestScore.
  for (auto const& c : cases) EXPECT_FALSE(usage::ReadScores(made(c.entries)).has_value()) << c.what;
}
