// From text to a menu file: one line at a time, the open popups on a stack.
#include <algorithm>
#include <optional>

#include "menu/MenuRecord.h"
#include "menutext/MenuText.h"
#include "menutext/TextFields.h"

namespace menutext {
namespace {

std::uint32_t const kShortcut = 0;
std::uint32_t const kSeparator = 2;

// One line's record, or why it cannot be read.
struct LineRecord {
  menufile::MenuRecord record;
  std::vector<std::uint8_t> raw;  // a raw record's bytes, length field included
  std::string error;
};

LineRecord RawRecord(std::string_view hex) {
  LineRecord line;
  while (!hex.empty() && hex.front() == ' ') hex.remove_prefix(1);
  while (!hex.empty() && hex.back() == ' ') hex.remove_suffix(1);
  std::size_t const length = hex.size() / 2 + 4;
  if (hex.size() % 2 != 0 || length < menufile::kSmallestRecord || length > menufile::kLongRecordCapacity ||
      length % 2 != 0) {
    line.error = "a raw record is an even number of bytes from 10 to 4092, in hexadecimal";
    return line;
  }
  line.raw.resize(length);
  for (int i = 0; i < 4; ++i) line.raw[i] = static_cast<std::uint8_t>(length >> (8 * i));
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int const high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      line.error = "a raw record is written in hexadecimal digits";
      return line;
    }
    line.raw[4 + i / 2] = static_cast<std::uint8_t>(high << 4 | low);
  }
  menufile::RecordView view;
  if (!menufile::ParseRecordView(line.raw.data() + 4, length - 4, view)) {
    line.error = "the raw record's texts do not end inside it";
    return line;
  }
  line.record.kind = view.kind;
  return line;
}

std::optional<std::uint32_t> KindNumber(std::string_view word) {
  if (word.size() <= 5 || word.substr(0, 5) != "kind:" || word.size() > 15) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word.substr(5)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The record of a line without its indentation.
LineRecord ReadRecord(std::string_view body) {
  std::size_t const space = body.find(' ');
  std::string_view const word = body.substr(0, space);
  std::string_view const rest = space == std::string_view::npos ? std::string_view() : body.substr(space + 1);
  if (word == "raw") return RawRecord(rest);

  LineRecord line;
  menufile::MenuRecord& record = line.record;
  std::optional<std::uint32_t> const number = KindNumber(word);
  if (word == "popup") record.kind = menufile::kKindPopup;
  else if (word == "separator") record.kind = kSeparator;
  else if (word == "shortcut" || word == "batch" || word == "builtin") record.kind = kShortcut;
  else if (number) record.kind = *number;
  else {
    line.error = "expected a kind (popup, shortcut, separator, builtin, batch, kind:N or raw), not \"" +
                 std::string(word) + "\"";
    return line;
  }

  std::vector<std::u16string> fields;
  if (space != std::string_view::npos) {
    for (std::string_view field : SplitFields(rest)) {
      fields.emplace_back();
      if (!UnescapeField(field, fields.back(), line.error)) return line;
    }
  }
  if (fields.size() > 3) {
    line.error = "expected at most three fields: caption | target | parameters";
    return line;
  }
  fields.resize(3);
  record.caption = fields[0];
  record.target = fields[1];
  record.parameters = fields[2];

  if (word == "separator" && space == std::string_view::npos) record.caption = u"[--]";
  if (word == "builtin") {
    if (record.target.size() != 1 || record.target[0] < u'1' || record.target[0] > u'7') {
      line.error = "a built-in command's target is its number, 1 to 7";
      return line;
    }
    record.target = std::u16string{u'|', static_cast<char16_t>(record.target[0] - u'0')};
  }
  if (word == "batch" && !IsBatchTarget(record.target)) {
    line.error = "a batch file's target ends in .btr";
    return line;
  }
  if (record.target.find(u'%') != std::u16string::npos) line.error = "a target cannot hold '%'";
  else if (record.caption.size() > kCaptionLimit) line.error = "a caption is at most 127 characters";
  else if (record.target.size() > kTargetLimit) line.error = "a target is at most 259 characters";
  else if (record.parameters.size() > kParametersLimit) line.error = "parameters are at most 519 characters";
  return line;
}

}  // namespace

FileResult TextToMenuFile(std::string_view text) {
  FileResult result;
  menufile::MenuFileWriter writer;
  std::vector<bool> path;  // the entries above the next line, deepest last: true for a popup
  auto fail = [&](std::size_t number, std::string const& why) {
    result.error = "line " + std::to_string(number) + ": " + why;
    return result;
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t number = 0;
  std::size_t leftOpen = 0;  // from a "cut N" line: the lists the file stops in
  while (!text.empty()) {
    ++number;
    std::size_t const end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    if (indent == line.size() || line[indent] == '#') continue;  // blank or a comment
    if (line[indent] == '\t') return fail(number, "indentation is made of spaces, two for each level");
    if (indent % 2 != 0) return fail(number, "indentation is two spaces for each level");
    if (leftOpen > 0) return fail(number, "\"cut\" ends the text: nothing comes after it");
    if (line.substr(indent, 4) == "cut ") {
      std::size_t const open = 1 + static_cast<std::size_t>(std::count(path.begin(), path.end(), true));
      std::string_view const count = line.substr(indent + 4);
      bool digits = !count.empty();
      for (char digit : count) {
        if (digit < '0' || digit > '9' || leftOpen > open) digits = false;
        if (!digits) break;
        leftOpen = leftOpen * 10 + static_cast<std::size_t>(digit - '0');
      }
      if (indent != 0 || !digits || leftOpen == 0 || leftOpen > open)
        return fail(number, "\"cut N\" stands unindented, N from 1 to the " + std::to_string(open) + " lists still open");
      continue;
    }
    std::size_t const depth = indent / 2;
    if (depth > path.size()) return fail(number, "expected at most " + std::to_string(2 * path.size()) + " spaces of indentation");
    if (depth > 0 && depth == path.size() && !path.back())
      return fail(number, "only a popup has entries indented under it");
    if (depth > menufile::kDeepestNesting)
      return fail(number, "popups nest at most " + std::to_string(menufile::kDeepestNesting) + " deep");

    LineRecord const read = ReadRecord(line.substr(indent));
    if (!read.error.empty()) return fail(number, read.error);
    for (; path.size() > depth; path.pop_back())
      if (path.back()) writer.EndList();
    if (read.raw.empty()) writer.Record(read.record);
    else writer.Raw(read.raw);
    path.push_back(read.record.kind == menufile::kKindPopup);
  }
  // Every list ends, the popups' innermost first, then the top level's; a cut file stops early.
  std::size_t toEnd = 1 + static_cast<std::size_t>(std::count(path.begin(), path.end(), true)) - leftOpen;
  for (; toEnd > 0; --toEnd) writer.EndList();
  result.bytes = writer.Bytes();
  return result;
}

}  // namespace menutext
