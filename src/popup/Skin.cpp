/*
 * Frees and resets the bitmaps and fonts that a skin owns; each handle is nulled once deleted, so
 * a second release, as by the destructor after ReleaseSkin, deletes nothing twice.
 */
#include "popup/Skin.h"

#include "support/Program.h"

Skin::~Skin() { ReleaseSkin(*this); }

void ReleaseSkin(Skin& skin) {
  for (HBITMAP& image : skin.Image) {
    if (image) DeleteObject(image);
    image = nullptr;
  }
  for (HFONT* font : {&skin.TextFont, &skin.SelectFont, &skin.MenuFont}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
  skin.ImageWidth[0] = skin.ImageWidth[1] = skin.ImageHeight[0] = skin.ImageHeight[1] = 0;
  skin.CaptionWidths.clear();
  skin.DamagedPicture.clear();
}

void ResetSkin(Skin& skin) {
  // The release leaves colours, margins and Option alone, so they are set here.
  ReleaseSkin(skin);
  skin.BackGroundColor = GetSysColor(COLOR_MENU);
  skin.BackGroundSelectedColor = GetSysColor(COLOR_HIGHLIGHT);
  skin.TextColor = GetSysColor(COLOR_MENUTEXT);
  skin.TextSelectedColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  skin.LineColor = GetSysColor(COLOR_MENUTEXT);
  skin.Offset[0] = skin.Offset[1] = Scaled(10);
  skin.Option = 0;
}
