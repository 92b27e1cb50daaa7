/*
 * Searches the raw command line for an option's first occurrence and cuts its value out in place,
 * without splitting arguments.
 */
#include "CommandLine.h"

#include <wchar.h>

namespace shell {

bool HasOption(std::wstring const& line, wchar_t const* option) { return line.find(option) != std::wstring::npos; }

std::wstring OptionValue(std::wstring const& line, wchar_t const* option) {
  size_t at = line.find(option);
  if (at == std::wstring::npos) return L"";
  // Spaces are optional: "-ring 500" and "-ring500" both give 500.
  at = line.find_first_not_of(L' ', at + wcslen(option));
  if (at == std::wstring::npos) return L"";
  if (line[at] == L'"') {
    size_t const end = line.find(L'"', at + 1);
    // Without a closing quote, the value runs to the line's end.
    return line.substr(at + 1, end == std::wstring::npos ? std::wstring::npos : end - at - 1);
  }
  size_t const end = line.find(L' ', at);
  return line.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
}

}  // namespace shell
