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

char16_t UnitAt(std::uint8_t const* body, std::size_t index) {
  return static_cast<char16_t>(body[2 * index] | body[2 * index + 1] << 8);
}

// Reads a NUL-ended string starting at unit `start`; false when no NUL comes before `units`.
bool ReadText(std::uint8_t const* body, std::size_t units, std::size_t& start, std::u16string& text) {
  text.clear();
  for (std::size_t i = start; i < units; ++i) {
    char16_t const unit = UnitAt(body, i);
    if (unit == 0) {
      start = i + 1;
      return true;
    }
    text.push_back(unit);
  }
  return false;
}

}  // namespace

std::size_t RecordLength(MenuRecord const& record) {
  return 2 * (record.caption.size() + record.target.size() + record.parameters.size() + 7);
}

std::size_t EncodeRecord(MenuRecord const& record, std::uint8_t* buffer, std::size_t capacity) {
  std::size_t const length = RecordLength(record);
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

bool ParseRecord(std::uint8_t const* body, std::size_t size, MenuRecord& record) {
  if (size < 4) return false;
  record.kind = Get32(body);
  std::size_t const units = size / 2;
  std::size_t position = 2;  // the caption starts after the 4-byte kind
  std::u16string second;
  if (!ReadText(body, units, position, record.caption)) return false;
  if (!ReadText(body, units, position, second)) return false;
  std::size_t const percent = second.find(u'%');
  if (percent == std::u16string::npos) {
    record.target = second;
    record.parameters.clear();
  } else {
    record.target = second.substr(0, percent);
    record.parameters = second.substr(percent + 1);
  }
  return true;
}

MenuFileContents ParseMenuFile(std::uint8_t const* data, std::size_t size) {
  MenuFileContents contents;
  std::vector<int> openPopups;  // the parents whose child lists are being read
  int parent = -1;
  std::size_t position = 0;
  for (;;) {
    if (size - position < 4) {
      // A clean end at a list boundary loses nothing; a few stray bytes do.
      contents.damaged = position != size;
      break;
    }
    std::uint32_t const length = Get32(data + position);
    position += 4;
    if (length == 0) {
      if (openPopups.empty()) {
        contents.damaged = position != size;
        break;
      }
      parent = openPopups.back();
      openPopups.pop_back();
      continue;
    }
    if (length < kSmallestRecord || length > kLongRecordCapacity || length % 2 != 0 ||
        length - 4 > size - position) {
      contents.damaged = true;
      break;
    }
    MenuRecord record;
    if (!ParseRecord(data + position, length - 4, record)) {
      contents.damaged = true;
      break;
    }
    position += length - 4;
    bool const popup = record.kind == kKindPopup;
    contents.nodes.push_back({parent, std::move(record)});
    if (popup) {
      openPopups.push_back(parent);
      parent = static_cast<int>(contents.nodes.size()) - 1;
    }
  }
  return contents;
}

void MenuFileWriter::Record(MenuRecord const& record) {
  MenuRecord const* fitting = &record;
  MenuRecord shortened;
  if (RecordLength(record) > kLongRecordCapacity) {
    shortened = record;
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

void MenuFileWriter::EndList() { bytes_.insert(bytes_.end(), 4, 0); }

}  // namespace menufile
