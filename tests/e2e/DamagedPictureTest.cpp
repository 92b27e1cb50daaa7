// Picture files that are there but damaged (the icon strip cut short, a header that claims far
// more than the file holds, a skin's picture cut short): the program starts all the same, with
// or without the editor, says which file it goes on without, and its held key works.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "resources/resource.h"

using namespace phone;

namespace {

// The test cuts and patches file contents as strings, the form WriteWholeFile takes. Copying by
// range keeps zero bytes, so a picture survives the trip unchanged.
std::string Bytes(std::vector<std::uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Overwrites four bytes in place, lowest byte first, so `at + 3` must already lie inside the
// string: 30000 (0x7530) is stored as 30 75 00 00.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class DamagedPicture : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    // The whole strip is kept in memory before any case damages the file; the cases cut their
    // copies from it and TearDown writes it back.
    strip = ReadFileBytes(stripPath);
    ASSERT_GT(strip.size(), 64u) << "the installed icon strip";
    sunset = ReadFileBytes(skins + L"sunset.bmp");
    ASSERT_GT(sunset.size(), 64u) << "the sample skin's picture";
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    // A case that runs through closes its own editor, so one is found here only after a case
    // stopped early.
    if (HWND editor = FindEditor()) {
      EXPECT_TRUE(CloseProgramOf(editor));
    }
    EXPECT_TRUE(WriteWholeFile(stripPath, Bytes(strip)));
    DeleteFileW((skins + L"broken.cfg").c_str());
    DeleteFileW((skins + L"broken.bmp").c_str());
    ClearSettings();
    ResetMenuFiles();
  }
  std::wstring const stripPath = ProgramFolder() + L"pdeck.bmp";
  std::wstring const skins = ProgramFolder() + L"skins\\";
  std::vector<std::uint8_t> strip;
  std::vector<std::uint8_t> sunset;
  Program shell;
};

}  // namespace

TEST_F(DamagedPicture, TheProgramStartsNamesTheFileAndItsHeldKeyWorks) {
  // In a BMP file the width is at offset 18 and the height at 22. The 64 bytes kept include both
  // fields, so the header claims 900 million pixels with almost no data behind it.
  std::string claimsTooMuch = Bytes(strip).substr(0, 64);
  Put32(claimsTooMuch, 18, 30000);
  Put32(claimsTooMuch, 22, 30000);
  // What is expected once the warning is dismissed. With kNothing no window is awaited, and the
  // held key is tried instead.
  enum Shows { kEditor, kMenu, kNothing };
  struct Case {
    char const* what;
    wchar_t const* arguments;
    Shows shows;
    std::wstring file;  // what is written there
    std::string bytes;
    std::wstring named;  // the file the warning names
  } const cases[] = {
      {"the icon strip cut to half its size, the editor", L"", kEditor, stripPath,
       Bytes(strip).substr(0, strip.size() / 2), L"pdeck.bmp"},
      {"30000 x 30000 pixels over 64 bytes, the Home screen's menu", L"-showmenu", kMenu, stripPath, claimsTooMuch,
       L"pdeck.bmp"},
      {"a skin's picture cut short, the Home screen's menu", L"-showmenu", kMenu, skins + L"broken.bmp",
       Bytes(sunset).substr(0, sunset.size() - 100), L"broken.bmp"},
      {"the icon strip cut to half its size, the silent start", L"-startup", kNothing, stripPath,
       Bytes(strip).substr(0, strip.size() / 2), L"pdeck.bmp"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the damage of the case before, so that the warning can only be about this case's
    // file.
    ASSERT_TRUE(WriteWholeFile(stripPath, Bytes(strip)));
    DeleteFileW((skins + L"broken.bmp").c_str());
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    ASSERT_TRUE(SetSetting(L"OwnerDrawEnabled", 1));
    // A copy of the sample skin under another name, so the damaged picture can be broken.bmp and
    // sunset.bmp stays untouched.
    ASSERT_TRUE(WriteWholeFile(skins + L"broken.cfg", Bytes(ReadFileBytes(skins + L"sunset.cfg"))));
    ASSERT_TRUE(SetTextSetting(L"SkinName", skins + L"broken.cfg"));
    // Must come after the whole strip is written above, which would otherwise repair the damage in
    // the strip cases.
    ASSERT_TRUE(WriteWholeFile(c.file, c.bytes));

    Program program;
    ASSERT_TRUE(program.Start(c.arguments));
    ASSERT_TRUE(WaitForDialog(L"Warning")) << "the user is told first; " << PhoneState();
    std::wstring const text = MessageText(FindTitled(L"Warning"));
    EXPECT_NE(std::wstring::npos, text.find(c.named)) << std::string(text.begin(), text.end());
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Warning") == nullptr; }));
    HWND editor = nullptr;
    // The editor window is expected in every case, even where it is not shown; only kEditor also
    // checks that it is visible.
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }));
    if (c.shows == kEditor) {
      EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && IsWindowVisible(editor); }))
          << "then the editor is in front";
    } else if (c.shows == kMenu) {
      EXPECT_TRUE(WaitForPopup()) << "then the menu shows";
      PressKey(VK_ESCAPE);
      EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
    } else {
      // The silent start takes the keys once the phone has had time to start up.
      ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 45000)) << "the keys are captured";
      // 800 ms is longer than the 500 ms hold set above, so this counts as a held key.
      HoldKey(VK_F2, 800);
      EXPECT_TRUE(WaitForPopup()) << "the held key shows its menu";
      PressKey(VK_ESCAPE);
      EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
    }
    EXPECT_TRUE(CloseProgramOf(editor));
    // The program must be gone before the next case rewrites the files and looks for a new editor
    // window.
    EXPECT_EQ(0u, program.WaitForExit(5000)) << "and it ends cleanly";
  }
}
