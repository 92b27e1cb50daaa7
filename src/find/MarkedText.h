// One line of a Find row whose matched letters stand out: drawn in a bold, underlined face of
// the row's font, in the row's own colours, so that they read in the highlight too.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

// A bold, underlined font like `font` (the DC's font when null); null when none can be made.
HFONT CreateMarkedFont(HFONT font);

// Draws `text` on one line in `bounds` (DT_TOP or DT_BOTTOM in `vertical`), with the units
// whose `marks` are set in `marked` and the rest in the DC's font; a text too long for the row
// ends in "...". Without marks (or a marked font) it draws as DrawTextW would.
void DrawMarkedLine(HDC dc, RECT const& bounds, std::wstring_view text, std::vector<bool> const& marks, HFONT marked,
                    UINT vertical);
