#include "device/ShortcutText.h"

namespace device {

std::string ShortcutText(std::string_view commandLine) {
  return std::to_string(commandLine.size()) + "#" + std::string(commandLine);
}

std::optional<std::string> ParseShortcutText(std::string_view bytes) {
  std::size_t const hash = bytes.find('#');
  if (hash == std::string_view::npos || hash == 0) return std::nullopt;
  std::size_t length = 0;
  for (char digit : bytes.substr(0, hash)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // A length longer than the text only means "all of it": stop counting there.
    if (length <= bytes.size()) length = length * 10 + static_cast<std::size_t>(digit - '0');
  }
  std::string line(bytes.substr(hash + 1));
  if (length < line.size()) line.resize(length);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace device
