// The picture checks: any bytes are checked without a fault, and a picture they pass has a size
// within the bounds and is of the kind its first bytes say.
#include <cstdlib>

#include "support/PictureCheck.h"

using namespace picturecheck;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  Kind const kind = KindOf(data, size);
  Verdict const verdicts[] = {CheckBmp(data, size), CheckGif(data, size), CheckJpeg(data, size), CheckPicture(data, size)};
  for (Verdict const& verdict : verdicts) {
    if (!verdict.sound) continue;
    if (verdict.kind != kind) std::abort();
    if (verdict.width == 0 || verdict.height == 0 || verdict.width > kLargestSide || verdict.height > kLargestSide ||
        static_cast<std::uint64_t>(verdict.width) * verdict.height > kLargestArea)
      std::abort();
  }
  if (verdicts[3].sound != (verdicts[0].sound || verdicts[1].sound || verdicts[2].sound)) std::abort();
  return 0;
}
