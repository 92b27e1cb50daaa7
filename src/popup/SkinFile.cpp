/*
 * Turns the raw bytes of a skin file into single values in steps: bytes become text, text becomes
 * lines, and a key is looked up in those lines and its value parsed. The lines are views into the
 * decoded text, so that string must outlive them and stay unchanged; a found value is copied out.
 * No step reports a malformed file: bad input ends as a missing key, kNoColour or 0.
 */
#include "popup/SkinFile.h"

#include <climits>

namespace skinfile {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// Reads one %d the way swscanf does: blanks, a sign, digits. False without digits.
bool ReadNumber(std::u16string_view text, std::size_t& at, long long& number) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  std::size_t const start = at;
  number = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    // Growth stops once the number reaches 1000000000, so it stays below 10000000000 and cannot
    // overflow; further digits are still passed over, which leaves `at` behind the whole number.
    if (number < 1000000000) number = number * 10 + (text[at] - u'0');
    ++at;
  }
  if (negative) number = -number;
  return at > start;
}

}  // namespace

std::u16string DecodeText(std::uint8_t const* bytes, std::size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  // The low byte comes first: 41 00 gives U+0041. An odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  if (!text.empty() && text[0] == u'\xFEFF') text.erase(0, 1);
  return text;
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t const start = at;
    std::size_t length = 0;
    bool ended = false;
    // The limit is tested before a character is taken, so the line end after exactly 259
    // characters becomes an empty line of its own, which FindValue skips.
    while (at < text.size() && length < kLinePiece) {
      char16_t const c = text[at++];
      if (c == u'\n') {
        ended = true;
        break;
      }
      ++length;
    }
    std::u16string_view line = text.substr(start, length);
    if (ended && !line.empty() && line.back() == u'\r') line.remove_suffix(1);  // text mode's CR LF
    lines.push_back(line);
  }
  return lines;
}

bool FindValue(std::vector<std::u16string_view> const& lines, std::u16string_view section, std::u16string_view key,
               std::u16string& value) {
  value.clear();
  bool inSection = false;
  for (std::u16string_view line : lines) {
    if (!line.empty() && line[0] == u'[') {
      if (inSection) return false;  // only the first section of that name counts
      std::size_t const close = line.find(u']');
      // For "[Popdeck]" the bracket is found at 8, and the 7 characters from 1 are compared; text
      // after the bracket is ignored.
      inSection = close != std::u16string_view::npos && line.substr(1, close - 1) == section;
      continue;
    }
    if (!inSection || line.empty() || line[0] == u';') continue;
    std::size_t const equals = line.find(u'=');
    // Nothing is trimmed from the key, so "Offset =5" does not match "Offset".
    if (equals == std::u16string_view::npos || line.substr(0, equals) != key) continue;
    std::u16string_view found = line.substr(equals + 1);
    while (!found.empty() && found.back() == u' ') found.remove_suffix(1);
    value.assign(found);
    return true;
  }
  return false;
}

std::uint32_t ParseColour(std::u16string_view value) {
  std::size_t at = 0;
  long long parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!ReadNumber(value, at, parts[i]) || parts[i] < 0 || parts[i] > 255) return kNoColour;
    if (i < 2) {
      if (at >= value.size() || value[at] != u',') return kNoColour;
      ++at;
    }
  }
  // Red is in the lowest byte, as in a COLORREF: "255,128,0" gives 255 + 32768 + 0 = 33023.
  return static_cast<std::uint32_t>(parts[0] + parts[1] * 256 + parts[2] * 65536);
}

int ParseInteger(std::u16string_view value) {
  std::size_t at = 0;
  long long number = 0;
  if (!ReadNumber(value, at, number)) return 0;
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

}  // namespace skinfile
