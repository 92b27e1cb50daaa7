// The phone's shortcut reader: any bytes are read without a fault, and a command line written
// as a shortcut reads back as itself (without line ends at its end, which the reader drops).
#include <cstdlib>

#include "device/ShortcutText.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<char const*>(data), size);
  device::ParseShortcutText(bytes);
  std::string line(bytes);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  std::optional<std::string> const back = device::ParseShortcutText(device::ShortcutText(line));
  if (!back || *back != line) std::abort();
  return 0;
}
