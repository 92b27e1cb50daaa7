// The fields of a menu text line: UTF-8 with '^' escapes over UTF-16 texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace menutext {

// A text as one field: UTF-8, with the escapes a field needs.
std::string EscapeField(std::u16string_view text);

// Reads one field: UTF-8 with escapes, unescaped blanks at both ends trimmed. False with
// `error` set when the field is not UTF-8 or holds an unknown escape.
bool UnescapeField(std::string_view field, std::u16string& text, std::string& error);

// Splits a line's fields at each '|' that is not escaped.
std::vector<std::string_view> SplitFields(std::string_view line);

// The value of a hexadecimal digit (either case), or -1.
int HexValue(char c);

// Whether a target names a batch file: it ends in ".btr", in any case.
bool IsBatchTarget(std::u16string_view target);

}  // namespace menutext
