/*
 * Turns the bytes of a menu file into text, one line for each record, indented by two spaces for
 * each level of nesting. ScanMenuFile hands the records to a visitor, parents first, so a record's
 * depth follows from its parent's. Each record is encoded again from its fields, and if that
 * doesn't give back the same bytes it is printed as hex instead of as readable fields. List ends
 * missing from an undamaged file are counted in a last "cut" line.
 */
#include "menutext/MenuText.h"

#include <cstring>

#include "menu/MenuRecord.h"
#include "menutext/TextFields.h"

namespace menutext {
namespace {

std::uint32_t const kShortcut = 0;
std::uint32_t const kPopup = menufile::kKindPopup;
std::uint32_t const kSeparator = 2;
std::u16string_view const kSeparatorCaption = u"[--]";
char const kHex[] = "0123456789abcdef";

// The number is the value of the second unit, not a digit: a bar followed by the unit 3 gives 3,
// while "|3" gives 0 because the character '3' is 51. 0 means the record is no builtin.
int BuiltinNumber(menufile::MenuRecord const& record) {
  if (record.kind != kShortcut || record.target.size() != 2 || record.target[0] != u'|') return 0;
  int const number = record.target[1];
  return number >= 1 && number <= 7 ? number : 0;
}

// True when the record's bytes are exactly what the editor writes for its texts.
bool EditorCouldWrite(menufile::RecordView const& view, menufile::MenuRecord const& record) {
  if (record.caption.size() > kCaptionLimit || record.target.size() > kTargetLimit ||
      record.parameters.size() > kParametersLimit)
    return false;
  std::size_t const length = menufile::RecordLength(record);
  // The view leaves out the 4-byte length field that RecordLength counts. Equal sizes also keep
  // the comparison below within both buffers.
  if (length != view.size + 4) return false;
  std::vector<std::uint8_t> bytes(length);
  menufile::EncodeRecord(record, bytes.data(), bytes.size());
  return std::memcmp(bytes.data() + 4, view.body, view.size) == 0;
}

// "caption | target | parameters" without the empty fields at the end.
std::string Fields(std::vector<std::u16string_view> fields) {
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  // Only trailing fields were dropped: an empty one in the middle keeps its bar, so later fields
  // hold their position.
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? " | " : " ") + EscapeField(fields[i]);
  return text;
}

std::string RecordLine(menufile::RecordView const& view) {
  menufile::MenuRecord record;
  record.kind = view.kind;
  record.caption = view.caption.ToString();
  record.target = view.target.ToString();
  record.parameters = view.parameters.ToString();
  if (!EditorCouldWrite(view, record)) {
    std::string line = "raw ";
    // Two digits for each byte, high half first, so 0x2c becomes "2c". The length field is not
    // part of the line.
    for (std::size_t i = 0; i < view.size; ++i) {
      line += kHex[view.body[i] >> 4];
      line += kHex[view.body[i] & 0xF];
    }
    return line;
  }
  // Tested before the switch, where a builtin would pass for a shortcut, its kind in the file.
  if (int const number = BuiltinNumber(record))
    return "builtin" + Fields({record.caption}) + " | " + std::to_string(number) +
           (record.parameters.empty() ? "" : " | " + EscapeField(record.parameters));
  switch (record.kind) {
    case kPopup: return "popup" + Fields({record.caption, record.target, record.parameters});
    case kSeparator:
      if (record.caption == kSeparatorCaption && record.target.empty() && record.parameters.empty()) return "separator";
      // The bar tells an empty caption from the usual one; Fields would drop the empty fields and
      // leave the bare word.
      if (record.caption.empty() && record.target.empty() && record.parameters.empty()) return "separator |";
      return "separator" + Fields({record.caption, record.target, record.parameters});
    case kShortcut:
      if (IsBatchTarget(record.target))
        return "batch" + Fields({record.caption, record.target, record.parameters});
      return "shortcut" + Fields({record.caption, record.target, record.parameters});
    default:
      // An unknown kind keeps its number, so kind 7 starts with "kind:7".
      return "kind:" + std::to_string(record.kind) + Fields({record.caption, record.target, record.parameters});
  }
}

}  // namespace

TextResult MenuFileToText(std::uint8_t const* data, std::size_t size) {
  struct Printer : menufile::MenuFileVisitor {
    std::string text;
    std::vector<int> depths;  // of each record so far, by index
    std::size_t recordBytes = 0;
    std::size_t lists = 1;    // the lists opened: the top level and each popup's
    void Record(int parent, menufile::RecordView const& view) override {
      recordBytes += view.size + 4;
      lists += view.kind == menufile::kKindPopup ? 1 : 0;
      int const depth = parent < 0 ? 0 : depths[static_cast<std::size_t>(parent)] + 1;
      depths.push_back(depth);
      text.append(2 * static_cast<std::size_t>(depth), ' ');
      text += RecordLine(view);
      text += '\n';
    }
  } printer;
  TextResult result;
  result.damaged = menufile::ScanMenuFile(data, size, printer);
  // A file may stop after any whole record: the lists still open then are said at the end.
  std::size_t const ended = (size - printer.recordBytes) / 4;
  // What is not a record is a 4-byte list end. A popup with one shortcut opens two lists; a file
  // that stops right after the shortcut has ended none and gets "cut 2".
  if (!result.damaged && ended < printer.lists) printer.text += "cut " + std::to_string(printer.lists - ended) + "\n";
  result.text = std::move(printer.text);
  return result;
}

}  // namespace menutext
