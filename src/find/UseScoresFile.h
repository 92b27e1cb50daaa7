// How often each menu item has run, as pure code over bytes: the file "usage.dat" beside the
// menus, for both menus, and the decay of a score with time.
//
// An item is known by a 64-bit identity made from its caption, target and parameters (not its
// place: it keeps its score when moved, cut and pasted or restored with its menu). A score rises
// by one with each run and halves every fourteen days, applied when it is read.
//
// The file: "PDUS", a version (1) and a count, each a little-endian 32-bit number; the entries,
// each an identity (64 bits), a score (an IEEE double) and the second of its last change
// (64 bits, seconds since 1970, UTC), in ascending order of identity; then an FNV-1a checksum
// (32 bits) of everything before it. Anything else, a count above kMostEntries, a score that is
// not a positive number below kHighestScore, or a checksum that does not agree, is no scores file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace usage {

char const kFileName[] = "usage.dat";
// Two menus of 2,000 items each, every one of them run.
std::size_t const kMostEntries = 4096;
double const kHighestScore = 1e6;
std::int64_t const kHalfLifeSeconds = 14 * 24 * 60 * 60;
// A score decayed below this (a single run about twenty weeks ago) is dropped at the next write.
double const kForgottenBelow = 1.0 / 1024;

struct Entry {
  std::uint64_t identity = 0;
  double score = 0;
  std::int64_t stamp = 0;  // when the score was last changed, in seconds since 1970
  friend bool operator==(Entry const&, Entry const&) = default;
};

// The identity of an item of these texts: the same texts give the same identity; any change to
// one of them gives another, almost surely.
std::uint64_t Identity(std::u16string_view caption, std::u16string_view target, std::u16string_view parameters);

// `score` set at `stamp`, decayed to `now`; a clock set back before `stamp` decays nothing.
double Decayed(double score, std::int64_t stamp, std::int64_t now);

// The largest file ReadScores takes.
std::size_t const kLargestFile = 12 + kMostEntries * 24 + 4;

// The entries of a scores file, or nothing when the bytes are not one.
std::optional<std::vector<Entry>> ReadScores(std::string_view bytes);
// The file of these entries, sorted by identity (of two with one identity, the first is kept;
// more than kMostEntries: the highest scores are kept).
std::vector<std::uint8_t> WriteScores(std::vector<Entry> entries);

}  // namespace usage
