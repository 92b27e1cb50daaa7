// Whole files read and written at once; a write never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <vector>

// Reads at most `limit` bytes of the file; false when it cannot be opened.
bool ReadFileBytes(wchar_t const* path, std::vector<std::uint8_t>& bytes, std::uint32_t limit);
// Writes the bytes to a temporary file beside `path`, flushes it, and moves it over `path` in
// one step. False (and `path` untouched) when any step fails.
bool ReplaceFileWith(wchar_t const* path, std::vector<std::uint8_t> const& bytes);
