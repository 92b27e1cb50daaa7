// The menu file format, as pure code over bytes.
//
// A menu file is a depth-first run of length-prefixed records, little-endian, strings in
// UTF-16LE: each record is [length][kind][caption NUL][target '%' parameters NUL] (or
// [target NUL 0] without parameters). A popup's record is followed by its children and a
// 32-bit 0; the whole file ends with one more 0.
//
// Records of up to 648 bytes are the classic layout. A longer item is written the same way
// with its true length; the reader takes lengths up to kLongRecordCapacity and treats
// anything else as damage.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menufile {

std::size_t const kRecordCapacity = 648;
std::size_t const kSmallestRecord = 14;
// Above the largest item the editor can make (captions 127, targets 259, parameters 519).
std::size_t const kLongRecordCapacity = 4096;

std::uint32_t const kKindPopup = 1;

// A record has at most this many popups above it (a top-level record has none). A deeper
// record is damage, and the editor makes nothing deeper: every walk over a menu stays shallow.
std::size_t const kDeepestNesting = 32;

struct MenuRecord {
  std::uint32_t kind = 0;
  std::u16string caption;
  std::u16string target;
  std::u16string parameters;
};

// 2 x (caption + target + parameters + 7): the record's length, its length field included.
std::size_t RecordLength(MenuRecord const& record);

// Writes the record into `buffer`; its length, or 0 (nothing written) when it exceeds `capacity`.
std::size_t EncodeRecord(MenuRecord const& record, std::uint8_t* buffer, std::size_t capacity);

// Splits a record's bytes after its length field. False when a string has no end inside it.
bool ParseRecord(std::uint8_t const* body, std::size_t size, MenuRecord& record);

// A string of a record, as little-endian UTF-16 inside the file's bytes.
struct TextView {
  std::uint8_t const* bytes = nullptr;
  std::size_t units = 0;
  std::u16string ToString() const;
};

struct RecordView {
  std::uint8_t const* body = nullptr;  // the record's bytes after its length field
  std::size_t size = 0;
  std::uint32_t kind = 0;
  TextView caption;
  TextView target;
  TextView parameters;
};

// Splits a record's bytes after its length field without copying its strings.
bool ParseRecordView(std::uint8_t const* body, std::size_t size, RecordView& record);

// Receives the records of a menu file, depth first; `parent` is the index of the parent's
// record in the order of the calls, -1 at the top level.
class MenuFileVisitor {
 public:
  virtual void Record(int parent, RecordView const& record) = 0;

 protected:
  ~MenuFileVisitor() = default;
};

// Reads a whole menu file as far as it is sound, never past `size`. True when it was damaged
// (see MenuFileContents::damaged). `whole` (when given) tells whether the file ended with the
// end of its top-level list and nothing after it.
bool ScanMenuFile(std::uint8_t const* data, std::size_t size, MenuFileVisitor& visitor, bool* whole = nullptr);

// Whether EncodeRecord writes a record's fields back as the very bytes they were read from.
bool IsWrittenForm(RecordView const& record);
// Whether a file is whole and the program writes the menu it holds back as these very bytes.
bool IsWrittenMenuFile(std::uint8_t const* data, std::size_t size);

// True for a whole sound menu file: one root record with everything under it, every list
// ended, and nothing after the file's last 0.
bool IsWholeMenuFile(std::uint8_t const* data, std::size_t size);

struct MenuFileNode {
  int parent;  // index of the parent node, -1 at the top level
  MenuRecord record;
};

struct MenuFileContents {
  std::vector<MenuFileNode> nodes;  // depth first, parents before their children
  // Set when bytes could not be read: a broken length or record, a record cut off by the end
  // of the file, or bytes after the end of the file's top-level list.
  bool damaged = false;
};

// Reads a whole menu file as far as it is sound; never reads past `size`.
MenuFileContents ParseMenuFile(std::uint8_t const* data, std::size_t size);

// Builds a menu file in memory.
class MenuFileWriter {
 public:
  // Appends one record. A record too long even for a long record keeps its caption and
  // target and loses the end of its parameters (then of its target), so the file stays sound.
  void Record(MenuRecord const& record);
  // The same from any 16-bit text (such as wchar_t on Windows), without copying it first.
  template <class Char>
  void Record(std::uint32_t kind, std::basic_string_view<Char> caption, std::basic_string_view<Char> target,
              std::basic_string_view<Char> parameters) {
    static_assert(sizeof(Char) == 2, "menu files hold 16-bit text");
    std::size_t const length = 2 * (caption.size() + target.size() + parameters.size() + 7);
    if (length > kLongRecordCapacity) {
      Record(MenuRecord{kind, std::u16string(caption.begin(), caption.end()), std::u16string(target.begin(), target.end()),
                        std::u16string(parameters.begin(), parameters.end())});
      return;
    }
    std::size_t at = bytes_.size();
    bytes_.resize(at + length);
    std::uint8_t* out = bytes_.data() + at;
    Put(out, static_cast<std::uint32_t>(length));
    Put(out, kind);
    Put(out, caption);
    Put(out, char16_t{0});
    Put(out, target);
    if (!parameters.empty()) {
      Put(out, u'%');
      Put(out, parameters);
      Put(out, char16_t{0});
    } else {
      Put(out, char16_t{0});
      Put(out, char16_t{0});
    }
  }
  // Appends a whole record's bytes as they are, its length field included.
  void Raw(std::vector<std::uint8_t> const& record) { bytes_.insert(bytes_.end(), record.begin(), record.end()); }
  // Ends a popup's child list, or the file.
  void EndList();
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  std::vector<std::uint8_t> const& Bytes() const { return bytes_; }

 private:
  static void Put(std::uint8_t*& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
  }
  static void Put(std::uint8_t*& out, char16_t unit) {
    *out++ = static_cast<std::uint8_t>(unit & 0xFF);
    *out++ = static_cast<std::uint8_t>(unit >> 8);
  }
  template <class Char>
  static void Put(std::uint8_t*& out, std::basic_string_view<Char> text) {
    if constexpr (std::endian::native == std::endian::little) {
      // The text is already UTF-16LE in memory.
      if (!text.empty()) std::memcpy(out, text.data(), 2 * text.size());
      out += 2 * text.size();
    } else {
      for (Char unit : text) Put(out, static_cast<char16_t>(unit));
    }
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace menufile
