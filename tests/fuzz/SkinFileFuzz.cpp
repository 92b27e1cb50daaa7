// The skin file reader: any bytes are read, as the program reads a skin, without a fault.
#include "popup/SkinFile.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::u16string const text = skinfile::DecodeText(data, size);
  std::vector<std::u16string_view> const lines = skinfile::SplitLines(text);
  for (char16_t const* key : {u"BackGroundColor", u"BackGroundSelectedColor", u"LineColor", u"Offset", u"Option", u"SelectFontStyle",
                           u"TextColor", u"TextFontStyle", u"TextSelectedColor"}) {
    std::u16string value;
    if (!skinfile::FindValue(lines, u"Popdeck", key, value)) continue;
    skinfile::ParseColour(value);
    skinfile::ParseInteger(value);
  }
  return 0;
}
