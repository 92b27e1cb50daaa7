// A caption cut short for a place with room for only part of it: a popup entry, a menu entry
// that names the item a command concerns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first `keep` UTF-16 units of `caption` followed by an ellipsis; one unit fewer when the
// cut would fall between the two halves of a surrogate pair, which would leave half a
// character before the ellipsis.
std::wstring CutWithEllipsis(std::wstring_view caption, std::size_t keep);
