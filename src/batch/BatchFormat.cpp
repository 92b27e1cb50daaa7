/*
 * Converts between the bytes of a batch file and commands, on memory alone. Reading runs ReadLines
 * over the whole file and then LoadLine over one line at a time; EncodeFile goes the other way.
 * The functions share no state. EncodeFile writes the texts as they are given, so FitsInALine has
 * to be asked before a text gets into a command. IsBatchName stands apart and judges file names.
 */
#include "batch/BatchFormat.h"

#include <climits>
#include <cstdint>

namespace batchfile {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The low byte goes first whatever the host's byte order: U+FEFF becomes FF FE.
void PutUnit(std::vector<std::uint8_t>& out, char16_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

std::vector<std::u16string> ReadLines(std::uint8_t const* bytes, std::size_t size) {
  std::vector<std::u16string> lines;
  std::u16string line;
  // Tells an unfinished last line from the nothing after a final LF: "b" LF gives one line, "b" LF
  // "b" gives two.
  bool open = false;
  // The first two bytes are skipped unread, and an odd byte at the end is left out. Fewer than
  // four bytes give no lines.
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    char16_t const unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == u'\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    open = true;
    // The reader's 259 characters of a line; the rest of a longer line is skipped.
    if (line.size() < kLineLimit) line.push_back(unit);
  }
  if (open) lines.push_back(line);
  // This runs after the limit, so a CR uses up one of the 259 places. Anything between a CR and
  // the next LF is lost.
  for (auto& text : lines) {
    std::size_t const end = text.find(u'\r');
    if (end != std::u16string::npos) text.resize(end);
  }
  return lines;
}

Fields SplitFields(std::u16string_view text) {
  Fields fields;
  std::size_t at = 0;
  // ",,a,,b,c" gives "a", "b" and a count of 2; the rest is ignored.
  for (std::u16string* field : {&fields.first, &fields.second}) {
    while (at < text.size() && text[at] == u',') ++at;
    if (at >= text.size()) break;
    std::size_t const end = text.find(u',', at);
    field->assign(text.substr(at, end == std::u16string_view::npos ? std::u16string_view::npos : end - at));
    ++fields.count;
    // Stays on the separator itself; the next round skips it together with the others of its run.
    at = end == std::u16string_view::npos ? text.size() : end;
  }
  return fields;
}

long ReadNumber(std::u16string_view text) {
  // As wcstol on the phone, where a long has 32 bits: out-of-range numbers saturate.
  std::int64_t const ceiling = std::int64_t{INT32_MAX} + 1;
  // One above INT32_MAX, so that "-2147483648" is still exact after the sign is applied; the
  // positive side is cut once more below.
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // Cutting at each digit keeps the product far inside 64 bits, however many digits follow.
    if (value > ceiling) value = ceiling;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<long>(value);
}

bool LoadLine(std::u16string_view line, Command& command) {
  if (line.empty()) return false;
  char16_t const type = Lower(line[0]);
  std::u16string_view const text = line.substr(1);
  // The caller's command is overwritten even when the line is then dropped, so it means something
  // only after true. An empty line leaves it alone.
  command = {};
  command.type = type;
  switch (type) {
    case u'b': return true;
    case u'r':
    case u'x':
    case u'c':
      command.text.assign(text);
      command.hasText = true;
      return true;
    case u's':
    case u'k':
    case u'd':
    case u'u':
      // Zero counts as no number: "s0" and "sx" are dropped. The text is kept as written, so "s5x"
      // loads as "5x".
      if (ReadNumber(text) == 0) return false;
      command.text.assign(text);
      command.hasText = true;
      return true;
    default: return false;
  }
}

std::vector<std::uint8_t> EncodeFile(std::vector<Command> const& commands) {
  std::vector<std::uint8_t> bytes;
  PutUnit(bytes, u'\xFEFF');
  for (Command const& command : commands) {
    PutUnit(bytes, command.type);
    if (command.hasText)
      for (char16_t unit : command.text) PutUnit(bytes, unit);
    PutUnit(bytes, u'\r');
    PutUnit(bytes, u'\n');
  }
  return bytes;
}

// 256 characters, the type letter, CR and LF make the 259 of a line.
bool FitsInALine(std::u16string_view text) { return text.size() <= kLongestText; }

namespace {

char16_t Upper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

bool IsDeviceName(std::u16string_view name) {
  // Without a dot, find gives npos and the whole name is the stem. Blanks before the dot do not
  // count: "con .txt" is still CON.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  std::u16string upper;
  for (char16_t unit : stem) upper += Upper(unit);
  if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL") return true;
  // Exactly four characters, so COM1 is a device while COM0 and COM10 are ordinary names.
  return upper.size() == 4 && (upper.compare(0, 3, u"COM") == 0 || upper.compare(0, 3, u"LPT") == 0) &&
         upper[3] >= u'1' && upper[3] <= u'9';
}

}  // namespace

bool IsBatchName(std::u16string_view name) {
  // This also turns away the empty name, for which back() below would be undefined.
  if (name.find_first_not_of(u' ') == std::u16string_view::npos) return false;
  for (char16_t unit : name) {
    if (unit < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(unit) != std::u16string_view::npos) return false;
  }
  if (name.back() == u'.' || name.back() == u' ') return false;
  return !IsDeviceName(name);
}

}  // namespace batchfile
