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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace menufile {

std::size_t const kRecordCapacity = 648;
std::size_t const kSmallestRecord = 14;
// Above the largest item the editor can make (captions 127, targets 259, parameters 519).
std::size_t const kLongRecordCapacity = 4096;

std::uint32_t const kKindPopup = 1;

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
  // Ends a popup's child list, or the file.
  void EndList();
  std::vector<std::uint8_t> const& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace menufile
