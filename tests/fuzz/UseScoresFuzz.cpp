// The reader of the file of how often items run: any bytes are read without a fault, and what
// it takes is exactly what the writer gives back byte for byte (it trusts nothing the program
// would not have written), and reads again as the same entries.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "find/UseScoresFile.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string_view const bytes(reinterpret_cast<char const*>(data), size);
  std::optional<std::vector<usage::Entry>> const entries = usage::ReadScores(bytes);
  if (!entries) return 0;
  std::vector<std::uint8_t> const written = usage::WriteScores(*entries);
  if (written.size() != size || !std::equal(written.begin(), written.end(), data)) std::abort();
  for (usage::Entry const& entry : *entries) {
    double const now = usage::Decayed(entry.score, entry.stamp, entry.stamp + usage::kHalfLifeSeconds);
    if (!(now > 0 && now < entry.score)) std::abort();
  }
  return 0;
}
