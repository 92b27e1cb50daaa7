// The phone's shortcut file format, as pure code over bytes: "<length>#<command line>", the
// length a decimal count of the command line's bytes (UTF-8), which may be followed by a
// line end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// The bytes the phone stores for a shortcut to `commandLine` (UTF-8).
std::string ShortcutText(std::string_view commandLine);

// The command line (UTF-8) of a shortcut file's bytes: the text after '#', cut to the length
// before it, without line ends at its end. None when the bytes do not start with a length
// and '#'.
std::optional<std::string> ParseShortcutText(std::string_view bytes);

}  // namespace device
