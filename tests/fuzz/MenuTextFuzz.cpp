// Menu files as text: any text is read or refused without a fault, and a text that is read
// comes back in its normal form, which reads as the same file; any sound file comes back byte
// for byte through its text.
#include <cstdlib>

#include "menutext/MenuText.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string_view const text(reinterpret_cast<char const*>(data), size);
  menutext::FileResult const file = menutext::TextToMenuFile(text);
  if (file.error.empty()) {
    menutext::TextResult const normal = menutext::MenuFileToText(file.bytes.data(), file.bytes.size());
    Check(!normal.damaged);
    menutext::FileResult const again = menutext::TextToMenuFile(normal.text);
    Check(again.error.empty() && again.bytes == file.bytes);
  }

  menutext::TextResult const printed = menutext::MenuFileToText(data, size);
  if (!printed.damaged) {
    menutext::FileResult const back = menutext::TextToMenuFile(printed.text);
    Check(back.error.empty() && back.bytes == std::vector<std::uint8_t>(data, data + size));
  }
  return 0;
}
