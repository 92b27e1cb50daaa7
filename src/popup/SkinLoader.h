// Loading a menu's skin from its file and the pictures beside it.
#pragma once

#include <string>

struct Skin;

// The file's skin, or the default skin when the path is empty or the file cannot be read.
void LoadSkin(Skin& skin, std::wstring const& path);
// False only when the file cannot be opened.
bool ReadSkinFile(Skin& skin, std::wstring const& path);
