/*
 * Draws one line in two fonts by cutting it into runs of equal marks, measuring each run in its
 * own font, then drawing them left to right, each where the one before ended. Measuring goes first
 * because the total width decides whether the line is cut and room must be kept for the dots.
 * Whoever asks for the marked font owns it and frees it with DeleteObject.
 */
#include "find/MarkedText.h"

#include <algorithm>

#include "support/Gdi.h"

HFONT CreateMarkedFont(HFONT font) {
  LOGFONTW face = {};
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The copied description keeps the face and size, so only weight and underline differ.
  if (!GetObjectW(font, sizeof(face), &face)) return nullptr;
  face.lfWeight = FW_BOLD;
  face.lfUnderline = TRUE;
  return CreateFontIndirectW(&face);
}

namespace {

// The width of `text` in the DC's font.
int WidthOf(HDC dc, std::wstring_view text) {
  SIZE size = {};
  if (text.empty() || !GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

// How many units of `text` fit in `room` pixels in the DC's font.
int Fitting(HDC dc, std::wstring_view text, int room) {
  if (room <= 0 || text.empty()) return 0;
  int fit = 0;
  SIZE size = {};
  if (!GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), room, &fit, nullptr, &size)) return 0;
  return fit;
}

}  // namespace

void DrawMarkedLine(HDC dc, RECT const& bounds, std::wstring_view text, std::vector<bool> const& marks, HFONT marked,
                    UINT vertical) {
  UINT const format = DT_SINGLELINE | DT_NOPREFIX | vertical;
  bool const anyMark = std::find(marks.begin(), marks.end(), true) != marks.end();
  // Marks are read by the text's indexes, so a different length falls back to plain drawing.
  if (!marked || !anyMark || marks.size() != text.size()) {
    RECT r = bounds;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format | DT_END_ELLIPSIS);
    return;
  }
  HGDIOBJ const plain = GetCurrentObject(dc, OBJ_FONT);
  // The runs of marked and plain units, in their fonts.
  struct Run {
    std::size_t from, to;
    bool marked;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Marks 0, 1, 1, 0 give the runs [0, 1), [1, 3) and [3, 4).
    if (runs.empty() || runs.back().marked != marks[i]) runs.push_back({i, i, marks[i]});
    runs.back().to = i + 1;
  }
  int total = 0;
  for (Run const& run : runs) {
    ScopedSelect const font(dc, run.marked ? marked : plain);
    total += WidthOf(dc, text.substr(run.from, run.to - run.from));
  }
  int const width = bounds.right - bounds.left;
  wchar_t const ellipsis[] = L"...";
  bool const cut = total > width;
  // The dots' width is set aside beforehand: 100 pixels with dots of 9 leave 91 for text.
  int room = cut ? width - WidthOf(dc, ellipsis) : width;
  RECT r = bounds;
  for (Run const& run : runs) {
    ScopedSelect const font(dc, run.marked ? marked : plain);
    std::wstring_view const part = text.substr(run.from, run.to - run.from);
    int const shown = cut ? Fitting(dc, part, room) : static_cast<int>(part.size());
    int const drawn = WidthOf(dc, part.substr(0, static_cast<std::size_t>(shown)));
    if (shown > 0) DrawTextW(dc, part.data(), shown, &r, format);
    r.left += drawn;
    room -= drawn;
    // A run that did not fit whole ends the text, so the dots follow its last drawn unit.
    if (shown < static_cast<int>(part.size())) break;
  }
  if (cut) DrawTextW(dc, ellipsis, 3, &r, format);
}
