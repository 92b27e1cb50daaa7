#include "ui/MenuTextFit.h"

#include <wchar.h>

#include "support/CaptionCut.h"
#include "support/Program.h"

namespace {

// What the platform adds beside a caption: room for a check mark on the left, a submenu arrow
// on the right and their gaps; three check-mark widths hold it at every display scale.
int PlainEntryChrome() { return 3 * GetSystemMetrics(SM_CXMENUCHECK) + Scaled(4); }

}  // namespace

HFONT CreateMenuFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

int PlainMenuTextWidth() { return GetSystemMetrics(SM_CXSCREEN) - PlainEntryChrome(); }

CaptionFitter::CaptionFitter(int textWidth) : width_(textWidth) {
  if (width_ <= 0) return;
  dc_ = GetDC(nullptr);
  font_ = CreateMenuFont();
  previous_ = SelectObject(dc_, font_);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc_, &metrics);
  widestCharacter_ = metrics.tmMaxCharWidth > 0 ? metrics.tmMaxCharWidth : 1;
}

CaptionFitter::~CaptionFitter() {
  if (!dc_) return;
  SelectObject(dc_, previous_);
  ReleaseDC(nullptr, dc_);
  DeleteObject(font_);
}

wchar_t const* CaptionFitter::Fit(wchar_t const* caption, std::wstring& shortened) {
  if (!dc_ || !caption) return caption;
  int const length = static_cast<int>(wcslen(caption));
  // Most captions are too short to need measuring.
  if (length * widestCharacter_ <= width_) return caption;
  SIZE extent = {};
  GetTextExtentPoint32W(dc_, caption, length, &extent);
  if (extent.cx <= width_) return caption;
  SIZE dots = {};
  GetTextExtentPoint32W(dc_, L"\x2026", 1, &dots);
  int fits = 0;
  GetTextExtentExPointW(dc_, caption, length, width_ - dots.cx, &fits, nullptr, &extent);
  shortened = CutWithEllipsis(std::wstring_view(caption, static_cast<size_t>(length)),
                              static_cast<size_t>(fits > 0 ? fits : 0));
  return shortened.c_str();
}

int CaptionFitter::Width(std::wstring const& text) const {
  if (!dc_) return 0;
  SIZE extent = {};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
  return extent.cx;
}
