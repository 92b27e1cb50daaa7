// Owner-drawn entries drawn into a memory bitmap, and skins read from real files.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "codec/SmallPictures.h"
#include "device/Device.h"
#include "support/Program.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "popup/MenuDrawing.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
#include "popup/SkinLoader.h"

namespace {

COLORREF const kBackground = RGB(0, 0, 200);
COLORREF const kSelected = RGB(200, 0, 0);
COLORREF const kText = RGB(255, 255, 0);
COLORREF const kLine = RGB(0, 255, 0);
COLORREF const kPicture = RGB(10, 160, 10);

int const kWidth = 200;
int const kHeight = 20;

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
    engine->roots[kRightMenu] = CreateRoot(*engine, kRightMenu, false);
    item = InsertItem(*engine, engine->roots[kRightMenu], L"Item", L"", L"", kShortcut, 0);
    unnamed = InsertItem(*engine, engine->roots[kRightMenu], L"", L"", L"", kShortcut, 0);
    RebuildMenu(*engine, kRightMenu, {false, 10, true, {}});
    for (Skin* skin : {&skins[0], &skins[1]}) {
      ResetSkin(*skin);
      skin->BackGroundColor = kBackground;
      skin->BackGroundSelectedColor = kSelected;
      skin->TextColor = skin->TextSelectedColor = kText;
      skin->LineColor = kLine;
      skin->Offset[0] = skin->Offset[1] = 10;
    }
    screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    surface = CreateCompatibleBitmap(screen, kWidth, kHeight);
    old = SelectObject(dc, surface);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    delete engine;
    DestroyWindow(owner);
    wchar_t path[MAX_PATH];
    MenuFilePath(kRightMenu, path);
    DeleteFileW(path);
  }
  void Draw(ULONG_PTR data, bool selected) {
    RECT const whole = {0, 0, kWidth, kHeight};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemState = selected ? ODS_SELECTED : 0;
    draw.hwndItem = reinterpret_cast<HWND>(engine->ItemOf(engine->roots[kRightMenu])->popup);
    draw.hDC = dc;
    draw.rcItem = whole;
    draw.itemData = data;
    MenuDrawingContext context{engine, {&skins[0], &skins[1]}, &surfaceWidth, &surfaceHeight};
    DrawMenuItem(context, draw);
  }
  ULONG_PTR ItemData() const { return reinterpret_cast<ULONG_PTR>(item); }
  // Whether any pixel of `colour` lies in the columns [left, right).
  bool Shows(COLORREF colour, int left, int right) {
    for (int x = left; x < right; ++x)
      for (int y = 0; y < kHeight; ++y)
        if (GetPixel(dc, x, y) == colour) return true;
    return false;
  }
  void GivePicture(Skin& skin, int width, int height) {
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HDC pictureDc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(pictureDc, picture);
    HBRUSH brush = CreateSolidBrush(kPicture);
    RECT all = {0, 0, width, height};
    FillRect(pictureDc, &all, brush);
    DeleteObject(brush);
    SelectObject(pictureDc, previous);
    DeleteDC(pictureDc);
    skin.Image[0] = picture;
    skin.ImageWidth[0] = width;
    skin.ImageHeight[0] = height;
  }

  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  HTREEITEM item = nullptr;
  HTREEITEM unnamed = nullptr;  // the second entry, with no caption: only its label shows
  Skin skins[2];
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  HDC screen = nullptr;
  HDC dc = nullptr;
  HBITMAP surface = nullptr;
  HGDIOBJ old = nullptr;
};

// Where the number label stands: after the margin, two gaps and the icon.
int LabelLeft() { return 10 + 2 * Scaled(2) + GetSystemMetrics(SM_CXSMICON); }

}  // namespace

TEST_F(Drawing, BackgroundsAndLabelsFollowTheSkin) {
  Draw(ItemData(), false);
  EXPECT_EQ(kBackground, GetPixel(dc, kWidth - 2, 1));
  EXPECT_TRUE(Shows(kText, LabelLeft(), LabelLeft() + Scaled(10))) << "the label 1";
  Draw(ItemData(), true);
  EXPECT_EQ(kSelected, GetPixel(dc, kWidth - 2, 1));

  Draw(reinterpret_cast<ULONG_PTR>(unnamed), false);
  EXPECT_TRUE(Shows(kText, LabelLeft(), kWidth)) << "the label 2";
  skins[0].Option = 4;
  Draw(reinterpret_cast<ULONG_PTR>(unnamed), false);
  EXPECT_FALSE(Shows(kText, 0, kWidth)) << "option 4 hides the label";
}

TEST_F(Drawing, SeparatorsAreInsetAndMoreShowsZero) {
  Draw(kSeparatorEntryData + 1, false);  // a top-level separator of menu 0
  EXPECT_EQ(kLine, GetPixel(dc, Scaled(8), kHeight / 2));
  EXPECT_EQ(kLine, GetPixel(dc, kWidth - Scaled(8) - 1, kHeight / 2));
  EXPECT_EQ(kBackground, GetPixel(dc, Scaled(8) - 2, kHeight / 2));
  EXPECT_EQ(kBackground, GetPixel(dc, kWidth - Scaled(8) + 1, kHeight / 2));

  Draw(kMoreEntryData + 1, false);
  EXPECT_TRUE(Shows(kText, LabelLeft(), LabelLeft() + Scaled(10))) << "the label 0 of More";
}

TEST_F(Drawing, ASelectedItemShowsThePictureOnlyInItsMargin) {
  GivePicture(skins[0], kWidth, 200);
  Draw(ItemData(), false);
  EXPECT_EQ(kPicture, GetPixel(dc, kWidth - 2, 1)) << "unselected: the picture";
  Draw(ItemData(), true);
  EXPECT_EQ(kPicture, GetPixel(dc, 5, 1)) << "the margin strip";
  EXPECT_EQ(kSelected, GetPixel(dc, 60, 1));
  EXPECT_EQ(kSelected, GetPixel(dc, kWidth - 2, 1));

  skins[0].BackGroundSelectedColor = kNoColour;
  Draw(ItemData(), true);
  EXPECT_EQ(kPicture, GetPixel(dc, kWidth - 2, 1)) << "no selected colour: over the picture";
}

TEST_F(Drawing, ANarrowPictureLeavesTheRestInTheBackgroundColour) {
  GivePicture(skins[0], 50, 200);
  Draw(ItemData(), false);
  EXPECT_EQ(kPicture, GetPixel(dc, 5, 1));
  EXPECT_EQ(kBackground, GetPixel(dc, kWidth - 2, 1));
}

TEST_F(Drawing, AKeyFarIntoALongSkinFileIsRead) {
  // 100 KiB of comments, then the colour.
  std::wstring text = L"\xFEFF[Popdeck]\r\n";
  while (text.size() < 50 * 1024) text += L"; a comment line that only makes the file longer\r\n";
  text += L"BackGroundColor=1,2,3\r\n";
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring const path = std::wstring(folder) + L"popdeck-long.cfg";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(text.size() * sizeof(wchar_t), written);
  Skin skin;
  LoadSkin(skin, path);
  EXPECT_EQ(RGB(1, 2, 3), skin.BackGroundColor);
  DeleteFileW(path.c_str());
}

TEST_F(Drawing, SampleSkinsLoadWithTheirPicturesAndAMissingFileGivesTheDefault) {
  wchar_t folder[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, folder, MAX_PATH);
  *(wcsrchr(folder, L'\\') + 1) = L'\0';
  std::wstring const samples = std::wstring(folder) + L"skins\\";
  Skin skin;
  LoadSkin(skin, samples + L"sunset.cfg");
  EXPECT_EQ(RGB(60, 25, 70), skin.BackGroundColor);
  EXPECT_EQ(769, skin.Option);
  EXPECT_EQ(100, skin.ImageWidth[0]);
  EXPECT_EQ(60, skin.ImageWidth[1]) << "option bit 0 loads sunset2";
  EXPECT_NE(nullptr, skin.TextFont);
  LoadSkin(skin, samples + L"mono.cfg");
  EXPECT_EQ(nullptr, skin.Image[0]);
  EXPECT_EQ(4, skin.Option);
  EXPECT_EQ(nullptr, skin.TextFont) << "no font key: the menu's own font";
  LoadSkin(skin, samples + L"missing.cfg");
  EXPECT_EQ(GetSysColor(COLOR_MENU), skin.BackGroundColor);
  EXPECT_EQ(Scaled(10), skin.Offset[0]);
}

using testing_windows::ReadBytes;
using testing_windows::WriteBytes;

TEST(SkinPictures, EachKindLoadsAndADamagedOneIsLeftOutAndNamed) {
  wchar_t folder[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, folder, MAX_PATH);
  *(wcsrchr(folder, L'\\') + 1) = L'\0';
  std::vector<std::uint8_t> const sunset = ReadBytes(std::wstring(folder) + L"skins\\sunset.bmp");
  ASSERT_GT(sunset.size(), 100u);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring const stem = std::wstring(temp) + L"popdeck-pictures.";
  std::wstring const text = L"\xFEFF[Popdeck]\r\nOption=0\r\n";
  auto const* textBytes = reinterpret_cast<std::uint8_t const*>(text.data());
  ASSERT_TRUE(WriteBytes(stem + L"cfg", std::vector<std::uint8_t>(textBytes, textBytes + text.size() * sizeof(wchar_t))));
  std::vector<std::uint8_t> cut = sunset;
  cut.resize(sunset.size() / 2);
  std::vector<std::uint8_t> claimsTooMuch(sunset.begin(), sunset.begin() + 64);
  claimsTooMuch[18] = claimsTooMuch[22] = 0x30;  // 30000 x 30000 (0x7530)
  claimsTooMuch[19] = claimsTooMuch[23] = 0x75;
  claimsTooMuch[20] = claimsTooMuch[21] = claimsTooMuch[24] = claimsTooMuch[25] = 0;
  struct Case {
    char const* what;
    std::vector<std::pair<wchar_t const*, std::vector<std::uint8_t>>> files;  // extension, bytes
    int width;                                                                // 0: no picture
    wchar_t const* damaged;  // the extension of the file named damaged, or none
  } const cases[] = {
      {"a GIF", {{L"gif", smallpictures::kGif}}, 3, nullptr},
      {"a JPEG", {{L"jpg", smallpictures::kJpeg}}, 3, nullptr},
      {"a JPEG with stray bytes between segments", {{L"jpg", smallpictures::JpegWithStrayBytes()}}, 3, nullptr},
      {"a bitmap", {{L"bmp", sunset}}, 100, nullptr},
      {"a bitmap cut to half its size", {{L"bmp", cut}}, 0, L"bmp"},
      {"a bitmap of 30000 x 30000 over 64 bytes", {{L"bmp", claimsTooMuch}}, 0, L"bmp"},
      {"a GIF cut short before a whole bitmap", {{L"gif", {smallpictures::kGif.begin(), smallpictures::kGif.end() - 8}},
                                                 {L"bmp", sunset}}, 100, L"gif"},
      {"a JPEG with FF 00 between segments", {{L"jpg", smallpictures::JpegWithStuffedZero()}}, 3, nullptr},
      {"a GIF whose logical screen is 0 x 0", {{L"gif", smallpictures::GifWithScreenOf0By0()}}, 3, nullptr},
      // Refused before it is decoded: a picture that would take 32 MB, one without the colour
      // table its decoder reads.
      {"a JPEG whose frame claims 4096 x 2048", {{L"jpg", smallpictures::JpegOf4096By2048()}}, 0, L"jpg"},
      {"a GIF without a colour table", {{L"gif", smallpictures::kGifWithoutColourTable}}, 0, L"gif"},
      {"junk named a JPEG", {{L"jpg", {'j', 'u', 'n', 'k'}}}, 0, L"jpg"},
  };
  for (Case const& c : cases) {
    for (wchar_t const* extension : {L"gif", L"jpg", L"bmp"}) DeleteFileW((stem + extension).c_str());
    for (auto const& [extension, bytes] : c.files) ASSERT_TRUE(WriteBytes(stem + extension, bytes)) << c.what;
    Skin skin;
    LoadSkin(skin, stem + L"cfg");
    EXPECT_EQ(c.width, skin.ImageWidth[0]) << c.what;
    EXPECT_EQ(c.width != 0, skin.Image[0] != nullptr) << c.what;
    EXPECT_EQ(c.damaged ? stem + c.damaged : std::wstring(), skin.DamagedPicture) << c.what;
  }
  // Neither loader takes what it cannot check, and a missing file is no damaged one.
  device::PictureFile outcome = device::PictureFile::kLoaded;
  EXPECT_EQ(nullptr, device::LoadDIBitmap((stem + L"gif").c_str(), &outcome));
  EXPECT_EQ(device::PictureFile::kMissing, outcome);
  ASSERT_TRUE(WriteBytes(stem + L"gif", smallpictures::kGif));
  EXPECT_EQ(nullptr, device::LoadDIBitmap((stem + L"gif").c_str(), &outcome)) << "a GIF is no bitmap file";
  EXPECT_EQ(device::PictureFile::kDamaged, outcome);
  for (wchar_t const* extension : {L"gif", L"jpg", L"bmp", L"cfg"}) DeleteFileW((stem + extension).c_str());
}
