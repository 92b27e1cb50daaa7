#include "menutext/TextFields.h"

#include <cstdint>

namespace menutext {
namespace {

char const kHex[] = "0123456789ABCDEF";

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void PutUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

void PutUnitEscape(std::string& out, char16_t unit) {
  out += "^u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[unit >> shift & 0xF];
}

// One UTF-8 character from `text` at `at`; false when the bytes there are not UTF-8.
bool TakeUtf8(std::string_view text, std::size_t& at, char32_t& point) {
  auto const lead = static_cast<std::uint8_t>(text[at]);
  int extra = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    point = lead & 0x1F, extra = 1, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    point = lead & 0x0F, extra = 2, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    point = lead & 0x07, extra = 3, smallest = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at - 1 < static_cast<std::size_t>(extra)) return false;
  for (int i = 1; i <= extra; ++i) {
    auto const next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    point = point << 6 | (next & 0x3F);
  }
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
  at += 1 + extra;
  return true;
}

}  // namespace

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBatchTarget(std::u16string_view target) {
  if (target.size() < 4) return false;
  std::u16string_view const end = target.substr(target.size() - 4);
  char16_t const lower[] = u".btr";
  for (int i = 0; i < 4; ++i) {
    char16_t unit = end[i];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != lower[i]) return false;
  }
  return true;
}

std::string EscapeField(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t const unit = text[i];
    bool const atAnEnd = i == 0 || i + 1 == text.size();
    if (unit == u' ' && atAnEnd) {
      out += "^ ";
    } else if (unit == u'^' || unit == u'|') {
      out += '^';
      out += static_cast<char>(unit);
    } else if (unit == u'\n') {
      out += "^n";
    } else if (unit == u'\r') {
      out += "^r";
    } else if (unit == u'\t') {
      out += "^t";
    } else if (unit < 0x20 || unit == 0x7F) {
      PutUnitEscape(out, unit);
    } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      PutUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      PutUnitEscape(out, unit);  // a lone half of a pair has no UTF-8 form
    } else {
      PutUtf8(out, unit);
    }
  }
  return out;
}

bool UnescapeField(std::string_view field, std::u16string& text, std::string& error) {
  text.clear();
  std::size_t keepFrom = std::u16string::npos;  // the first unit that is not a trimmed blank
  std::size_t keepTo = 0;                       // one past the last such unit
  auto keep = [&](std::size_t from) {
    if (keepFrom == std::u16string::npos) keepFrom = from;
    keepTo = text.size();
  };
  for (std::size_t at = 0; at < field.size();) {
    std::size_t const from = text.size();
    if (field[at] != '^') {
      char32_t point = 0;
      if (!TakeUtf8(field, at, point)) {
        error = "the text is not UTF-8";
        return false;
      }
      if (point >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
      } else {
        text += static_cast<char16_t>(point);
      }
      if (point != U' ') keep(from);
      continue;
    }
    if (at + 1 >= field.size()) {
      error = "'^' at the end of a field: write ^^ for '^'";
      return false;
    }
    char const code = field[at + 1];
    at += 2;
    switch (code) {
      case '^': case '|': case ' ': text += static_cast<char16_t>(code); break;
      case 'n': text += u'\n'; break;
      case 'r': text += u'\r'; break;
      case 't': text += u'\t'; break;
      case 'u': {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
          int const digit = at + i < field.size() ? HexValue(field[at + i]) : -1;
          if (digit < 0) {
            error = "^u needs four hexadecimal digits";
            return false;
          }
          value = value << 4 | digit;
        }
        at += 4;
        text += static_cast<char16_t>(value);
        break;
      }
      default:
        error = std::string("unknown escape ^") + code + ": the escapes are ^^ ^| ^n ^r ^t, \"^ \" and ^uXXXX";
        return false;
    }
    keep(from);
  }
  if (keepFrom == std::u16string::npos) {
    text.clear();
  } else {
    text = text.substr(keepFrom, keepTo - keepFrom);
  }
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '^') {
      ++at;  // the escaped character, whatever it is
    } else if (line[at] == '|') {
      fields.push_back(line.substr(start, at - start));
      start = at + 1;
    }
  }
  fields.push_back(line.substr(start < line.size() ? start : line.size()));
  return fields;
}

}  // namespace menutext
