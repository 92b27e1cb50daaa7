// The colours, fonts, margins and pictures of one owner-drawn menu.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

// A colour that a skin file gave in a form that is no colour.
COLORREF const kNoColour = 0x40000064;

// The most caption widths a skin keeps (a menu's entries are measured once each).
std::size_t const kMostCaptionWidths = 4096;

struct Skin {
  Skin() = default;
  Skin(Skin const&) = delete;
  Skin& operator=(Skin const&) = delete;
  ~Skin();

  // The size of each popup's drawing surface, found at its first drawn item; emptied
  // whenever the menu is about to be shown.
  std::map<HMENU, std::pair<int, int>> SizeCache;
  // The widest an entry may be on the screen, found at the first entry measured after the
  // menu is about to be shown (asking the platform for the screen's size at every entry
  // costs more than the rest of the measure).
  int WidestEntry = 0;
  // The widths of the captions measured in the skin's fonts, by caption: a popup shown again
  // measures its entries again, and the held key's popup should open at once. Emptied with the
  // fonts, and when it grows past kMostCaptionWidths.
  std::unordered_map<std::wstring, int> CaptionWidths;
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
  // A picture file of the skin that is there but damaged (empty: none): the skin goes on
  // without it, and the user is told.
  std::wstring DamagedPicture;
};

// Deletes and clears the pictures and fonts.
void ReleaseSkin(Skin& skin);
// The default skin: system colours, margins of 10 scaled pixels, no pictures or fonts.
void ResetSkin(Skin& skin);
