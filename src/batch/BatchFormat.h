// The batch file format, as pure code over bytes and UTF-16 text.
//
// A batch file is a byte-order mark and UTF-16LE lines ended by CR LF, one command a line: a
// type letter (either case) and its parameter text. A line is read 259 characters at most; the
// rest of a longer line is skipped up to its line end, so it never becomes a command of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace batchfile {

std::size_t const kLineLimit = 259;     // characters of a line, letter and CR LF included
std::size_t const kLongestText = 256;   // the parameter text of a line that fits

// One command: its lower-case type letter and its parameter text (none for Beep).
struct Command {
  char16_t type = 0;
  std::u16string text;
  bool hasText = false;
};

// The file's lines after its first two bytes (the byte-order mark), each cut at its first CR or
// LF and to the reader's limit.
std::vector<std::u16string> ReadLines(std::uint8_t const* bytes, std::size_t size);

// The first two fields of a parameter text: separators at the start are skipped, a run of them
// counts as one. A missing field is empty and `count` tells how many there were.
struct Fields {
  std::u16string first;
  std::u16string second;
  int count = 0;
};
Fields SplitFields(std::u16string_view text);

// A signed decimal number like wcstol in base 10; 0 without a leading number.
long ReadNumber(std::u16string_view text);

// What the editor loads of a line: a command, or false for a line it drops (an unknown letter,
// or a key or Sleep line without a number).
bool LoadLine(std::u16string_view line, Command& command);

// The file of a list of commands: the byte-order mark and "%C%s\r\n" for each.
std::vector<std::uint8_t> EncodeFile(std::vector<Command> const& commands);

// Whether a command's text can be stored: its line must fit the reader's limit.
bool FitsInALine(std::u16string_view text);

// Whether a name typed for a batch names one file inside the batch folder once ".btr" is added:
// not empty or blank, none of \ / : * ? " < > | or control characters, not ending in a dot or
// a blank (the file system would drop them), and not a device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, alone or before a dot).
bool IsBatchName(std::u16string_view name);

}  // namespace batchfile
