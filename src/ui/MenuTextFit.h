// Text of the platform's plain menu entries: its font, the widest a caption may be on this
// screen, and captions cut to a width with an ellipsis.
#pragma once

#include <windows.h>

#include <string>

// The font the platform draws menu entries in; the caller deletes it.
HFONT CreateMenuFont();

// The widest the text of a plain menu entry may be for its menu to stay within the screen's
// width: what the platform adds beside it (check mark, submenu arrow, gaps) left out.
int PlainMenuTextWidth();

// Captions of plain entries, cut with an ellipsis to the room's width in the platform's menu
// font; one object measures a whole build.
class CaptionFitter {
 public:
  explicit CaptionFitter(int textWidth);
  CaptionFitter(CaptionFitter const&) = delete;
  CaptionFitter& operator=(CaptionFitter const&) = delete;
  ~CaptionFitter();

  // `caption` itself when it fits (null `shortened`), else the caption cut to fit in `shortened`.
  wchar_t const* Fit(wchar_t const* caption, std::wstring& shortened);
  // The width of `text` in the menu font; 0 without a width to fit to.
  int Width(std::wstring const& text) const;

 private:
  int width_;
  int widestCharacter_ = 0;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};
