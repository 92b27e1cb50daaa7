// Every sample skin shipped beside the program keeps its captions legible: each caption, selected
// or not, at the top level and in a submenu, stands out from what is drawn under it by a
// contrast ratio of at least 4.5 : 1 (relative luminance, as accessibility guidelines measure
// it).
//
// An entry is drawn through the program's own drawing code twice at the same place in a popup,
// once without its caption and once with it; the pixels that differ are the caption's. Each of
// them is judged as the skin's text colour against the pixel the caption-less entry has there,
// so the blended pixels at the glyphs' edges count by what lies under them, not by their blend.
// The entry is moved down the popup a few pixels at a time, so that every row of the pictures
// (and the colours beside and below them) comes under the caption.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "popup/MenuDrawing.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
#include "popup/SkinLoader.h"
#include "support/Program.h"

namespace {

double const kLeast = 4.5;
wchar_t const kCaption[] = L"Popdeck Editor WMWMWMWMWMWMWMWMWMWMWMWM";

double Linear(int channel) {
  double const c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF colour) {
  return 0.2126 * Linear(GetRValue(colour)) + 0.7152 * Linear(GetGValue(colour)) + 0.0722 * Linear(GetBValue(colour));
}

double Contrast(COLORREF a, COLORREF b) {
  double const la = Luminance(a);
  double const lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, FollowsTheRelativeLuminance) {
  EXPECT_NEAR(21.0, Contrast(RGB(0, 0, 0), RGB(255, 255, 255)), 1e-9);
  EXPECT_NEAR(1.0, Contrast(RGB(90, 40, 110), RGB(90, 40, 110)), 1e-9);
  EXPECT_NEAR(4.54, Contrast(RGB(118, 118, 118), RGB(255, 255, 255)), 0.01);  // the usual grey on white
}

// The worst place a caption of one kind of entry has in one skin.
struct Worst {
  double ratio = 1e9;
  COLORREF text = 0;
  COLORREF under = 0;
  int x = 0;
  int y = 0;
  long captionPixels = 0;        // how many caption pixels were judged
  bool textColourDrawn = false;  // whether some caption pixel is the text colour itself
};

class SampleSkinContrast : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawn at the phone's own scale, as the program draws them.
    savedScale = DisplayScale;
    HDC screen = GetDC(nullptr);
    DisplayScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
    engine->roots[kRightMenu] = CreateRoot(*engine, kRightMenu, false);
    top = InsertItem(*engine, engine->roots[kRightMenu], kCaption, L"", L"", kShortcut, 0);
    HTREEITEM sub = InsertItem(*engine, engine->roots[kRightMenu], L"Tools", L"", L"", kPopup, 0);
    inner = InsertItem(*engine, sub, kCaption, L"", L"", kShortcut, 0);
    RebuildMenu(*engine, kRightMenu, {false, 10, true, {}});
  }
  void TearDown() override {
    delete engine;
    DestroyWindow(owner);
    wchar_t path[MAX_PATH];
    MenuFilePath(kRightMenu, path);
    DeleteFileW(path);
    DisplayScale = savedScale;
  }

  static std::wstring SkinsFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    *(wcsrchr(folder, L'\\') + 1) = L'\0';
    return std::wstring(folder) + L"skins\\";
  }

  // Every skin shipped in the skins folder.
  static std::vector<std::wstring> SampleSkins() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((SkinsFolder() + L"*.cfg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // Draws `entry` (caption set or cleared) at rows [itemTop, itemTop + height) of the popup's
  // surface and copies that band out. A selected entry is drawn where the popup showed it
  // unselected a moment before, as the popup highlights it: where a selected entry leaves the
  // surface as it was (beside a picture that ends), that is what shows under its caption.
  std::vector<std::uint32_t> DrawBand(Skin& skin, HTREEITEM entry, bool captioned, bool selected, int itemTop,
                                      int height) {
    RECT const item = {0, itemTop, popupWidth, itemTop + height};
    HBRUSH sentinel = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &item, sentinel);
    DeleteObject(sentinel);
    engine->ItemOf(entry)->SetCaption(L"");
    if (selected) Draw(skin, entry, false, item);
    engine->ItemOf(entry)->SetCaption(captioned ? kCaption : L"");
    Draw(skin, entry, selected, item);
    GdiFlush();
    std::vector<std::uint32_t> band;
    for (int y = itemTop; y < itemTop + height; ++y)
      for (int x = 0; x < popupWidth; ++x) band.push_back(Pixel(x, y));
    return band;
  }

  void Draw(Skin& skin, HTREEITEM entry, bool selected, RECT const& item) {
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemState = selected ? ODS_SELECTED : 0;
    draw.hwndItem = reinterpret_cast<HWND>(engine->ItemOf(engine->roots[kRightMenu])->popup);
    draw.hDC = dc;
    draw.rcItem = item;
    draw.itemData = reinterpret_cast<ULONG_PTR>(entry);
    MenuDrawingContext context{engine, {&skin, &skin}, &surfaceWidth, &surfaceHeight};
    DrawMenuItem(context, draw);
  }

  // The pixel at (x, y) of the bottom-up surface, as 0x00RRGGBB.
  std::uint32_t Pixel(int x, int y) const { return bits[(popupHeight - 1 - y) * popupWidth + x] & 0xFFFFFF; }

  static COLORREF AsColour(std::uint32_t pixel) { return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF); }

  // Judges every caption pixel of `entry` in every position down the popup.
  Worst Judge(Skin& skin, HTREEITEM entry, bool selected) {
    COLORREF const text = selected ? skin.TextSelectedColor : skin.TextColor;
    int const height = Scaled(20);
    Worst worst;
    worst.text = text;
    for (int itemTop = 0; itemTop + height <= popupHeight; itemTop += 3) {
      std::vector<std::uint32_t> const under = DrawBand(skin, entry, false, selected, itemTop, height);
      std::vector<std::uint32_t> const drawn = DrawBand(skin, entry, true, selected, itemTop, height);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] == under[i]) continue;
        ++worst.captionPixels;
        if (AsColour(drawn[i]) == text) worst.textColourDrawn = true;
        double const ratio = Contrast(text, AsColour(under[i]));
        if (ratio < worst.ratio) {
          worst.ratio = ratio;
          worst.under = AsColour(under[i]);
          worst.x = static_cast<int>(i % popupWidth);
          worst.y = itemTop + static_cast<int>(i / popupWidth);
        }
      }
    }
    return worst;
  }

  // A surface as large as a popup that holds both pictures whole with room beside and below
  // them, so that their every pixel, the bands that continue them and the background colour
  // all come under a caption.
  void MakeSurface(Skin const& skin) {
    popupWidth = std::max(Scaled(240), std::max(skin.ImageWidth[0], skin.ImageWidth[1]) + Scaled(120));
    popupHeight = std::max(Scaled(320), std::max(skin.ImageHeight[0], skin.ImageHeight[1]) + Scaled(60));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = popupWidth;
    info.bmiHeader.biHeight = popupHeight;  // bottom-up, as the popup's own bitmap would be
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<std::uint32_t const*>(pixels);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, surface);
  }
  void DropSurface() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);
  }

  double savedScale = 1.0;
  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  HTREEITEM top = nullptr;    // an entry of the menu's first level: the main picture
  HTREEITEM inner = nullptr;  // an entry of a submenu: the second picture, where the skin has one
  int surfaceWidth = 0;       // as the drawing code keeps them
  int surfaceHeight = 0;
  int popupWidth = 0;
  int popupHeight = 0;
  HBITMAP surface = nullptr;
  std::uint32_t const* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(SampleSkinContrast, EveryCaptionStandsOutFromWhatIsDrawnUnderIt) {
  std::vector<std::wstring> const names = SampleSkins();
  ASSERT_GE(names.size(), 3u) << "the sample skins are shipped beside the tests";
  for (std::wstring const& name : names) {
    std::string const skinName(name.begin(), name.end());
    Skin skin;
    LoadSkin(skin, SkinsFolder() + name);
    MakeSurface(skin);
    struct Kind {
      char const* what;
      HTREEITEM entry;
      bool selected;
    };
    for (Kind const& kind : {Kind{"top level", top, false}, Kind{"top level, selected", top, true},
                             Kind{"submenu", inner, false}, Kind{"submenu, selected", inner, true}}) {
      skin.SizeCache.clear();
      Worst const worst = Judge(skin, kind.entry, kind.selected);
      std::printf("%s, %s: least contrast %.2f (text %06lX over %06lX at %d,%d; %ld caption pixels)\n",
                  skinName.c_str(), kind.what, worst.ratio, static_cast<unsigned long>(worst.text),
                  static_cast<unsigned long>(worst.under), worst.x, worst.y, worst.captionPixels);
      EXPECT_GT(worst.captionPixels, 200) << skinName << ", " << kind.what << ": the caption was drawn";
      EXPECT_TRUE(worst.textColourDrawn) << skinName << ", " << kind.what << ": the caption is in the skin's colour";
      EXPECT_GE(worst.ratio, kLeast) << skinName << ", " << kind.what << ": text " << std::hex << worst.text
                                     << " over " << worst.under << std::dec << " at " << worst.x << "," << worst.y;
    }
    DropSurface();
  }
}

}  // namespace
