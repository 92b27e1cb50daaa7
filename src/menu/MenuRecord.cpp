/*
 * Turns menu records into the bytes of a menu file and back. A record is a 32-bit little-endian
 * length that counts itself, a 32-bit kind, and UTF-16LE texts; a length of zero ends a list, and
 * a popup's children follow it directly. Reading goes through Scan, which checks each record and
 * hands views of it to a visitor, so loading, counting and form checking share one set of rules.
 * Writing goes through MenuFileWriter, whose caller must end each popup's list and then the top
 * level.
 */
#include "menu/MenuRecord.h"

namespace menufile {
namespace {

void Put32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(std::uint8_t const* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

std::uint8_t* PutUnit(std::uint8_t* out, char16_t unit) {
  out[0] = static_cast<std::uint8_t>(unit & 0xFF);
  out[1] = static_cast<std::uint8_t>(unit >> 8);
  return out + 2;
}

std::uint8_t* PutText(std::uint8_t* out, std::u16string const& text) {
  for (char16_t unit : text) out = PutUnit(out, unit);
  return out;
}

char16_t UnitAt(std::uint8_t const* bytes, std::size_t index) {
  return static_cast<char16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// A NUL-ended string starting at unit `start`; false when no NUL comes before `units`.
bool ReadText(std::uint8_t const* body, std::size_t units, std::size_t& start, TextView& text) {
  for (std::size_t i = start; i < units; ++i) {
    if (UnitAt(body, i) == 0) {
      text.bytes = body + 2 * start;
      text.units = i - start;
      // Moves past the NUL only on success, so the next call reads the text that follows.
      start = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::size_t RecordLength(MenuRecord const& record) {
  // The 7 units are four for length and kind, the caption's NUL, the '%' or the NUL in its place,
  // and the last NUL. A caption of 5 units and a target of 5 without parameters take 2 * (10 + 7)
  // = 34 bytes.
  return 2 * (record.caption.size() + record.target.size() + record.parameters.size() + 7);
}

std::size_t EncodeRecord(MenuRecord const& record, std::uint8_t* buffer, std::size_t capacity) {
  std::size_t const length = RecordLength(record);
  // Zero means that nothing was written, since a real record is never empty.
  if (length > capacity) return 0;
  Put32(buffer, static_cast<std::uint32_t>(length));
  Put32(buffer + 4, record.kind);
  std::uint8_t* out = PutText(buffer + 8, record.caption);
  out = PutUnit(out, 0);
  out = PutText(out, record.target);
  if (!record.parameters.empty()) {
    out = PutUnit(out, u'%');
    out = PutText(out, record.parameters);
    PutUnit(out, 0);
  } else {
    out = PutUnit(out, 0);
    PutUnit(out, 0);
  }
  return length;
}

std::u16string TextView::ToString() const {
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) text[i] = UnitAt(bytes, i);
  return text;
}

bool ParseRecordView(std::uint8_t const* body, std::size_t size, RecordView& record) {
  if (size < 4) return false;
  record.body = body;
  record.size = size;
  record.kind = Get32(body);
  // An odd last byte belongs to no unit and is not read as text.
  std::size_t const units = size / 2;
  std::size_t position = 2;  // the caption starts after the 4-byte kind
  TextView second;
  if (!ReadText(body, units, position, record.caption)) return false;
  if (!ReadText(body, units, position, second)) return false;
  record.target = second;
  record.parameters = {};
  for (std::size_t i = 0; i < second.units; ++i) {
    // The first '%' splits: "a%b%c" gives target "a" and parameters "b%c". With "a%" the
    // parameters are empty but their `bytes` is set, which is how IsWrittenForm tells it from "a".
    // The views point into `body` and last only as long as it does.
    if (UnitAt(second.bytes, i) == u'%') {
      record.target.units = i;
      record.parameters.bytes = second.bytes + 2 * (i + 1);
      record.parameters.units = second.units - i - 1;
      break;
    }
  }
  return true;
}

bool ParseRecord(std::uint8_t const* body, std::size_t size, MenuRecord& record) {
  RecordView view;
  if (!ParseRecordView(body, size, view)) return false;
  record.kind = view.kind;
  record.caption = view.caption.ToString();
  record.target = view.target.ToString();
  record.parameters = view.parameters.ToString();
  return true;
}

namespace {

enum class FileEnd { kWhole, kOpenLists, kDamaged };

// Follows the nesting with a stack instead of recursion. For a popup holding one shortcut the
// visitor gets (-1, popup) and (0, shortcut); the first zero length returns to parent -1 and the
// second ends the file. Records before a damaged spot have already been delivered when kDamaged is
// returned. `position` never passes `size`, so the unsigned subtractions cannot wrap.
FileEnd Scan(std::uint8_t const* data, std::size_t size, MenuFileVisitor& visitor) {
  std::vector<int> openPopups;  // the parents whose child lists are being read
  int parent = -1;
  int count = 0;
  std::size_t position = 0;
  for (;;) {
    // A clean end at a list boundary loses nothing; a few stray bytes do.
    if (size - position < 4) return position != size ? FileEnd::kDamaged : FileEnd::kOpenLists;
    std::uint32_t const length = Get32(data + position);
    position += 4;
    if (length == 0) {
      // A zero length with no popup open ends the top level, and nothing may follow it.
      if (openPopups.empty()) return position != size ? FileEnd::kDamaged : FileEnd::kWhole;
      parent = openPopups.back();
      openPopups.pop_back();
      continue;
    }
    if (length < kSmallestRecord || length > kLongRecordCapacity || length % 2 != 0 ||
        length - 4 > size - position)
      return FileEnd::kDamaged;
    RecordView record;
    if (!ParseRecordView(data + position, length - 4, record)) return FileEnd::kDamaged;
    if (openPopups.size() > kDeepestNesting) return FileEnd::kDamaged;
    position += length - 4;
    visitor.Record(parent, record);
    // Parents are named by this running number, so a visitor that looks them up must store one
    // entry for each call, even for a record it could not use, as MenuLoader does with null.
    int const index = count++;
    if (record.kind == kKindPopup) {
      openPopups.push_back(parent);
      parent = index;
    }
  }
}

}  // namespace

// A file that stops at a record boundary with lists still open is neither damaged nor whole, so
// the two results are not opposites.
bool ScanMenuFile(std::uint8_t const* data, std::size_t size, MenuFileVisitor& visitor, bool* whole) {
  FileEnd const end = Scan(data, size, visitor);
  if (whole) *whole = end == FileEnd::kWhole;
  return end == FileEnd::kDamaged;
}

bool IsWholeMenuFile(std::uint8_t const* data, std::size_t size) {
  struct TopLevelCounter : MenuFileVisitor {
    int topLevel = 0;
    void Record(int parent, RecordView const&) override { topLevel += parent < 0 ? 1 : 0; }
  } counter;
  // Four zero bytes alone scan as whole but hold no root, hence the count.
  return Scan(data, size, counter) == FileEnd::kWhole && counter.topLevel == 1;
}

bool IsWrittenMenuFile(std::uint8_t const* data, std::size_t size) {
  struct FormChecker : MenuFileVisitor {
    int topLevel = 0;
    bool written = true;
    void Record(int parent, RecordView const& record) override {
      topLevel += parent < 0 ? 1 : 0;
      written = written && IsWrittenForm(record);
    }
  } checker;
  bool whole = false;
  ScanMenuFile(data, size, checker, &whole);
  return whole && checker.topLevel == 1 && checker.written;
}

bool IsWrittenForm(RecordView const& record) {
  std::size_t const units = record.caption.units + record.target.units + record.parameters.units;
  // `size` leaves out the 4-byte length, so it is added back; bytes beyond the texts make the two
  // sides differ.
  if (record.size + 4 != 2 * (units + 7)) return false;
  // A '%' goes into a record only before parameters.
  if (record.parameters.bytes) return record.parameters.units > 0;
  // Without parameters the target's NUL is followed by one more zero unit.
  return record.body[record.size - 2] == 0 && record.body[record.size - 1] == 0;
}

MenuFileContents ParseMenuFile(std::uint8_t const* data, std::size_t size) {
  struct Collector : MenuFileVisitor {
    MenuFileContents contents;
    void Record(int parent, RecordView const& view) override {
      MenuRecord record;
      record.kind = view.kind;
      record.caption = view.caption.ToString();
      record.target = view.target.ToString();
      record.parameters = view.parameters.ToString();
      contents.nodes.push_back({parent, std::move(record)});
    }
  } collector;
  collector.contents.damaged = ScanMenuFile(data, size, collector);
  // A member of a local is not moved by a plain return, so the move is spelled out to avoid
  // copying the nodes.
  return std::move(collector.contents);
}

void MenuFileWriter::Record(MenuRecord const& record) {
  MenuRecord const* fitting = &record;
  MenuRecord shortened;
  if (RecordLength(record) > kLongRecordCapacity) {
    shortened = record;
    // Texts too long for one record are cut from the end: the caption keeps its units first, then
    // the target, then the parameters. If there were room for 100 units, a caption of 30 and a
    // target of 90 would leave 70 for the target and none for the parameters.
    std::size_t const maxUnits = kLongRecordCapacity / 2 - 7;
    if (shortened.caption.size() > maxUnits) shortened.caption.resize(maxUnits);
    std::size_t room = maxUnits - shortened.caption.size();
    if (shortened.target.size() > room) shortened.target.resize(room);
    room -= shortened.target.size();
    if (shortened.parameters.size() > room) shortened.parameters.resize(room);
    fitting = &shortened;
  }
  std::size_t const at = bytes_.size();
  bytes_.resize(at + RecordLength(*fitting));
  EncodeRecord(*fitting, bytes_.data() + at, bytes_.size() - at);
}

// Four zero bytes are the zero length that Scan takes as the end of a list; an empty popup needs
// them too, or the records after it would be read as its children.
void MenuFileWriter::EndList() { bytes_.insert(bytes_.end(), 4, 0); }

}  // namespace menufile
