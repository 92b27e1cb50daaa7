#include "popup/SkinLoader.h"

#include <windows.h>

#include <vector>

#include "support/Program.h"
#include "device/Device.h"
#include "popup/Skin.h"
#include "popup/SkinFile.h"
#include "resources/resource.h"
#include "support/Files.h"
#include "ui/Text.h"

namespace {

// A skin file is a few lines, but comments may make it long: a file is read whole up to this
// size, and only this far when it is bigger still.
DWORD const kLargestSkinFile = 4 * 1024 * 1024;

// The picture beside the skin file: `stem` + "gif", "jpg" or "bmp", the first that loads. A
// damaged one on the way is named in `damaged` (the first, when it is still empty).
HBITMAP LoadPicture(std::wstring const& stem, std::wstring& damaged) {
  for (wchar_t const* extension : {L"gif", L"jpg", L"bmp"}) {
    std::wstring const path = stem + extension;
    device::PictureFile outcome = device::PictureFile::kMissing;
    HBITMAP picture = extension[0] == L'b' ? device::LoadDIBitmap(path.c_str(), &outcome)
                                           : device::LoadImageFile(path.c_str(), &outcome);
    if (picture) return picture;
    if (outcome == device::PictureFile::kDamaged && damaged.empty()) damaged = path;
  }
  return nullptr;
}

HFONT CreateSkinFont(int style) {
  LOGFONTW font = {};
  font.lfHeight = static_cast<LONG>(9 * DisplayScale * (-4.0 / 3.0));
  font.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = static_cast<BYTE>(style & 2);
  font.lfUnderline = static_cast<BYTE>(style & 4);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FF_SWISS;
  wchar_t face[kTextCapacity] = {};
  LoadText(face, IDS_MENU_FONT);
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

}  // namespace

void LoadSkin(Skin& skin, std::wstring const& path) {
  if (path.empty() || !ReadSkinFile(skin, path)) ResetSkin(skin);
}

bool ReadSkinFile(Skin& skin, std::wstring const& path) {
  ReleaseSkin(skin);
  FileBytes bytes;
  if (!ReadFileBytes(path.c_str(), bytes, kLargestSkinFile)) return false;
  std::u16string const text = skinfile::DecodeText(bytes.data(), bytes.size());
  auto const lines = skinfile::SplitLines(text);
  auto value = [&](char16_t const* key, std::u16string& found) { return skinfile::FindValue(lines, u"Popdeck", key, found); };

  // The path without its last three characters: the pictures' names go on from there.
  std::wstring const stem = path.size() >= 3 ? path.substr(0, path.size() - 3) : path;
  ResetSkin(skin);  // the defaults for every key the file lacks
  skin.Image[0] = LoadPicture(stem, skin.DamagedPicture);
  std::u16string found;
  struct Colour {
    char16_t const* key;
    COLORREF* field;
  } const colours[] = {{u"TextColor", &skin.TextColor},
                       {u"LineColor", &skin.LineColor},
                       {u"TextSelectedColor", &skin.TextSelectedColor},
                       {u"BackGroundColor", &skin.BackGroundColor},
                       {u"BackGroundSelectedColor", &skin.BackGroundSelectedColor}};
  for (Colour const& colour : colours) {
    if (value(colour.key, found)) *colour.field = skinfile::ParseColour(found);
  }
  if (value(u"Offset", found)) skin.Offset[0] = skinfile::ParseInteger(found);
  if (value(u"Offset2", found)) skin.Offset[1] = skinfile::ParseInteger(found);
  skin.Option = value(u"Option", found) ? skinfile::ParseInteger(found) : 0;
  if (skin.Option & 1) {
    std::wstring const second = path.size() >= 4 ? path.substr(0, path.size() - 4) + L"2." : stem;
    skin.Image[1] = LoadPicture(second, skin.DamagedPicture);
  }
  for (int i = 0; i < 2; ++i) {
    BITMAP info = {};
    if (skin.Image[i] && GetObjectW(skin.Image[i], sizeof(info), &info)) {
      skin.ImageWidth[i] = info.bmWidth;
      skin.ImageHeight[i] = info.bmHeight;
    }
  }
  if (value(u"TextFontStyle", found)) skin.TextFont = CreateSkinFont(skinfile::ParseInteger(found));
  if (value(u"SelectFontStyle", found)) skin.SelectFont = CreateSkinFont(skinfile::ParseInteger(found));
  return true;
}
