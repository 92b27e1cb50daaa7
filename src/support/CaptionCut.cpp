#include "support/CaptionCut.h"

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::wstring CutWithEllipsis(std::wstring_view caption, std::size_t keep) {
  if (keep > caption.size()) keep = caption.size();
  if (keep > 0 && IsHighSurrogate(caption[keep - 1])) --keep;
  std::wstring cut(caption.substr(0, keep));
  cut += L'\x2026';
  return cut;
}
