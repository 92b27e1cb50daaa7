/*
 * Turns score entries into the bytes of a scores file and back, and works out identities and
 * decay. WriteScores filters, sorts and trims its entries so that the result passes each check
 * ReadScores makes; a change to the layout or limits has to be made on both sides. Numbers are
 * split and joined byte by byte, so the format does not depend on the machine's byte order.
 */
#include "find/UseScoresFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace usage {
namespace {

char const kMagic[4] = {'P', 'D', 'U', 'S'};
std::uint32_t const kVersion = 1;
// Magic, version and count, four bytes each; an entry below is three fields of eight.
std::size_t const kHeader = 12;
std::size_t const kEntrySize = 24;

std::uint32_t Checksum(std::uint8_t const* bytes, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

std::uint64_t Read64(std::uint8_t const* at) {
  std::uint64_t value = 0;
  // Starts at the highest byte, so the first one ends up lowest: 34 12 and six zeros read as
  // 0x1234.
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}
std::uint32_t Read32(std::uint8_t const* at) {
  // The top byte is made unsigned before its shift, since 0x80 or more would reach an int's sign
  // bit.
  return static_cast<std::uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<std::uint32_t>(at[3]) << 24;
}

void Put(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool SoundScore(double score) { return std::isfinite(score) && score > 0 && score < kHighestScore; }

}  // namespace

std::uint64_t Identity(std::u16string_view caption, std::u16string_view target, std::u16string_view parameters) {
  // FNV-1a over the three texts, each unit as two bytes and each text ended by a unit no text
  // holds (a NUL), so that moving letters from one text to the next changes the identity.
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
  for (std::u16string_view const text : {caption, target, parameters}) {
    for (char16_t const unit : text) {
      add(static_cast<std::uint8_t>(unit));
      add(static_cast<std::uint8_t>(unit >> 8));
    }
    add(0);
    add(0);
  }
  return hash;
}

double Decayed(double score, std::int64_t stamp, std::int64_t now) {
  if (now <= stamp) return score;
  // 28 days make 2 halvings, so a score of 8 reads as 2.
  double const halves = static_cast<double>(now - stamp) / static_cast<double>(kHalfLifeSeconds);
  return score * std::exp2(-halves);
}

std::optional<std::vector<Entry>> ReadScores(std::string_view text) {
  auto const* bytes = reinterpret_cast<std::uint8_t const*>(text.data());
  std::size_t const size = text.size();
  // Comes first, so that the fixed offsets read below lie inside the bytes.
  if (size < kHeader + 4 || size > kLargestFile) return std::nullopt;
  if (std::memcmp(bytes, kMagic, 4) != 0 || Read32(bytes + 4) != kVersion) return std::nullopt;
  std::uint32_t const count = Read32(bytes + 8);
  // The count is bounded before it is multiplied, and the size must agree exactly: two entries
  // need 12 + 48 + 4 = 64 bytes.
  if (count > kMostEntries || size != kHeader + count * kEntrySize + 4) return std::nullopt;
  if (Read32(bytes + size - 4) != Checksum(bytes, size - 4)) return std::nullopt;
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t const* at = bytes + kHeader + i * kEntrySize;
    Entry entry;
    entry.identity = Read64(at);
    std::uint64_t const bits = Read64(at + 8);
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&entry.score, &bits, sizeof(bits));
    entry.stamp = static_cast<std::int64_t>(Read64(at + 16));
    if (!SoundScore(entry.score) || entry.stamp < 0) return std::nullopt;
    // Strictly ascending, so a repeated identity is refused as well. One bad entry rejects the
    // whole file.
    if (!entries.empty() && entries.back().identity >= entry.identity) return std::nullopt;
    entries.push_back(entry);
  }
  return entries;
}

std::vector<std::uint8_t> WriteScores(std::vector<Entry> entries) {
  std::erase_if(entries, [](Entry const& entry) { return !SoundScore(entry.score) || entry.stamp < 0; });
  // Stable, so that entries of one identity stay in the order given and unique keeps the first.
  std::stable_sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) { return a.identity < b.identity; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](Entry const& a, Entry const& b) { return a.identity == b.identity; }),
                entries.end());
  if (entries.size() > kMostEntries) {
    // Ranked by score only to choose which stay; the order by identity that ReadScores demands is
    // then restored.
    std::stable_sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) { return a.score > b.score; });
    entries.resize(kMostEntries);
    std::sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) { return a.identity < b.identity; });
  }
  std::vector<std::uint8_t> bytes(kMagic, kMagic + 4);
  bytes.reserve(kHeader + entries.size() * kEntrySize + 4);
  Put(bytes, kVersion, 4);
  Put(bytes, entries.size(), 4);
  for (Entry const& entry : entries) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &entry.score, sizeof(bits));
    Put(bytes, entry.identity, 8);
    Put(bytes, bits, 8);
    Put(bytes, static_cast<std::uint64_t>(entry.stamp), 8);
  }
  // The checksum is worked out before Put appends it, so it covers everything but itself.
  Put(bytes, Checksum(bytes.data(), bytes.size()), 4);
  return bytes;
}

}  // namespace usage
