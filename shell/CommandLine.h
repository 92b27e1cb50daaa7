// The options of the shell's small programs' command lines ("-option value").
#pragma once

#include <string>

namespace shell {

// The text after `option` in `line`, unquoted; empty when the option is missing.
std::wstring OptionValue(std::wstring const& line, wchar_t const* option);
// True when `line` names `option` at all.
bool HasOption(std::wstring const& line, wchar_t const* option);

}  // namespace shell
