// The colours, fonts, margins and pictures of one owner-drawn menu.
#pragma once

#include <windows.h>

#include <map>
#include <utility>

// A colour that a skin file gave in a form that is no colour.
COLORREF const kNoColour = 0x40000064;

struct Skin {
  Skin() = default;
  Skin(Skin const&) = delete;
  Skin& operator=(Skin const&) = delete;
  ~Skin();

  // The size of each popup's drawing surface, found at its first drawn item; emptied
  // whenever the menu is about to be shown.
  std::map<HMENU, std::pair<int, int>> SizeCache;
  COLORREF BackGroundColor = 0;
  COLORREF BackGroundSelectedColor = 0;
  COLORREF TextColor = 0;
  COLORREF TextSelectedColor = 0;
  COLORREF LineColor = 0;
  HFONT TextFont = nullptr;    // owned; none: the menu's own font
  HFONT SelectFont = nullptr;  // owned
  HFONT MenuFont = nullptr;    // owned, made at the first need: the menu's own font, to measure in
  HBITMAP Image[2] = {};       // owned: the main picture and the submenus' picture
  int ImageWidth[2] = {};
  int ImageHeight[2] = {};
  int Offset[2] = {};  // left margins for the main and the second picture
  int Option = 0;
};

// Deletes and clears the pictures and fonts.
void ReleaseSkin(Skin& skin);
// The default skin: system colours, margins of 10 scaled pixels, no pictures or fonts.
void ResetSkin(Skin& skin);
