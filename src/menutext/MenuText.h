// Menu files as text, as pure code over bytes: a person can read, diff and write a menu.
//
// The text is UTF-8, one entry per line, the root first; a popup's entries follow it indented
// by two more spaces. A line is a kind, then up to three fields, "caption | target | parameters",
// with empty fields at the end left out:
//
//   popup Popdeck
//     shortcut Notes | \Windows\notes.exe
//     shortcut Write to 555 | \windows\tmail.exe | -service "SMS" -to "555"
//     separator
//     builtin Switch Backlight | 4
//     batch Peek | \Program Files\Popdeck\toolkit\Peek at messages.btr
//
// Kinds: popup, shortcut, separator (alone: the editor's own separator), builtin (its number,
// 1 to 7, as the target), batch (a shortcut to a ".btr" file), "kind:N" for a kind the program
// does not know, and "raw HEX" for a record the editor could not have made (its bytes after the
// length field, in hex), so that every sound file comes back byte for byte.
// In a field, '^' escapes: ^^ ^| ^n (line feed) ^r ^t, "^ " (a blank at either end of a field,
// where blanks are otherwise trimmed) and ^uXXXX (any UTF-16 unit). Blank lines and lines
// whose first character after the indentation is '#' are comments. The normal form, which
// to-text writes, has no comments, no byte order mark, LF line ends and the shortest escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menutext {

// The longest texts the editor takes, in UTF-16 units.
std::size_t const kCaptionLimit = 127;
std::size_t const kTargetLimit = 259;
std::size_t const kParametersLimit = 519;

struct TextResult {
  std::string text;
  bool damaged = false;  // the file could be read only up to a point; `text` holds that part
};

// The menu file as text, as far as it is sound.
TextResult MenuFileToText(std::uint8_t const* data, std::size_t size);

struct FileResult {
  std::vector<std::uint8_t> bytes;  // empty when the text was refused
  std::string error;                // "line N: what was expected", empty when read
};

// The menu file that the text describes, or the first line that cannot be read and why.
FileResult TextToMenuFile(std::string_view text);

}  // namespace menutext
