// The program on the phone's screen, whatever its size and density: every dialog walked with
// the keypad shows each focused control whole, no control reaches past the page's right edge
// (nor under its scroll bar), and both popups sit whole in their corners. These tests run on
// the test phone's screen with the others, and on every other screen of the phones through
// tools/screen-tests.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::string Describe(RECT const& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string ControlName(HWND control) {
  wchar_t kind[64] = {};
  GetClassNameW(control, kind, 64);
  return std::string(kind, kind + wcslen(kind)) + " " + std::to_string(GetDlgCtrlID(control));
}

bool Inside(RECT const& inner, RECT const& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The part of a dialog's page the user sees: its client area (without its scroll bar) on the
// screen.
RECT VisiblePage(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  RECT visible;
  IntersectRect(&visible, &client, &screen);
  return visible;
}

// No visible control of the dialog reaches past the page's left or right edge.
::testing::AssertionResult WithinWidth(HWND dialog) {
  RECT const page = VisiblePage(dialog);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    if (r.left < page.left || r.right > page.right)
      return ::testing::AssertionFailure() << ControlName(child) << " at " << Describe(r) << " reaches past the page "
                                           << Describe(page);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WholeOnPage(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  RECT const page = VisiblePage(dialog);
  if (Inside(r, page)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the focused " << ControlName(control) << " at " << Describe(r)
                                       << " is not whole on the page " << Describe(page);
}

// Every visible number field of the dialog shows its whole number: its first digit starts
// inside the field's text area and its last ends inside it (digits are as wide as one another).
::testing::AssertionResult NumbersShowWhole(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    if (!IsWindowVisible(child) || lstrcmpiW(kind, L"Edit") != 0 || !(GetWindowLongW(child, GWL_STYLE) & ES_NUMBER)) continue;
    auto const length = static_cast<int>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0));  // the control's, not the window's title
    if (length < 2) continue;
    auto x = [child](int index) { return static_cast<short>(LOWORD(SendMessageW(child, EM_POSFROMCHAR, index, 0))); };
    RECT inside;
    GetClientRect(child, &inside);
    auto const margins = static_cast<DWORD>(SendMessageW(child, EM_GETMARGINS, 0, 0));
    int const left = LOWORD(margins);
    int const right = inside.right - HIWORD(margins);
    int const end = x(length - 1) + (x(length - 1) - x(length - 2));
    if (x(0) < left || end > right)
      return ::testing::AssertionFailure() << ControlName(child) << " shows its " << length << " digits from x " << x(0)
                                           << " to " << end << " in a text area from " << left << " to " << right;
  }
  return ::testing::AssertionSuccess();
}

// Walks the dialog in front with Down from its focused control until the focus comes round
// again or stops moving, checking every control it reaches; then checks its number fields and
// the width of the page.
::testing::AssertionResult WalkDialog(wchar_t const* title) {
  if (auto shown = WaitForDialog(title); !shown) return shown;
  HWND const dialog = FindTitled(title);
  HWND const first = FocusedWindow();
  HWND focus = first;
  for (int step = 0; step < 24; ++step) {
    if (auto whole = WholeOnPage(dialog, focus); !whole) return whole << " (step " << step << ")";
    PressKey(VK_DOWN);
    HWND const before = focus;
    if (!WaitUntil([&] { return (focus = FocusedWindow()) != before; }, 1500)) break;  // a list keeps the arrows
    if (focus == first) break;
  }
  if (auto numbers = NumbersShowWhole(dialog); !numbers) return numbers;
  return WithinWidth(dialog);
}

// Ends the dialog in front with its right soft key (Cancel) and waits until it has gone.
::testing::AssertionResult CancelDialog(wchar_t const* title) {
  HWND const dialog = FindTitled(title);
  PressKey(VK_F2);
  if (WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << std::string(title, title + wcslen(title)) << "\" is still open";
}

// Two earlier copies of the right-key menu, one with a popup whose caption is wider than any
// screen, and a damaged one that is left out with a line under the list.
::testing::AssertionResult WriteEarlierCopies() {
  std::wstring const folder = ProgramFolder() + L"Earlier";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (std::uint32_t number : {1u, 2u}) {
    menufile::MenuFileWriter copy;
    copy.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    copy.Record(menufile::MenuRecord{1, u"A popup whose caption is far too long for the screen of any of these phones", u"", u""});
    copy.Record(menufile::MenuRecord{0, u"Notes", u"\\Windows\\notes.exe", u""});
    copy.EndList();
    if (number == 2) copy.Record(menufile::MenuRecord{2, u"[--]", u"", u""});
    copy.EndList();
    copy.EndList();
    std::wstring const name = L"Earlier\\default.00000" + std::to_wstring(number) + L".menu";
    if (auto written = WriteMenuFile(name.c_str(), copy.Bytes()); !written) return written;
  }
  return WriteWholeFile(folder + L"\\left.000001.menu", "damaged");
}

class Screen : public PhoneTest {
 protected:
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    program.WaitForExit(5000);
    ClearSettings();
    ResetMenuFiles();
  }

  void StartEditor() {
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  }

  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(Screen, EveryDialogShowsEachFocusedControlWhole) {
  ResetMenuFiles();
  ASSERT_TRUE(NoKeySettings());
  ASSERT_TRUE(WriteEarlierCopies());
  StartEditor();
  ASSERT_TRUE(WithinWidth(editor));

  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  EXPECT_TRUE(WalkDialog(L"Option"));
  ASSERT_TRUE(CancelDialog(L"Option"));

  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SHORTCUT));
  EXPECT_TRUE(WalkDialog(L"Insert Shortcut"));
  ASSERT_TRUE(CancelDialog(L"Insert Shortcut"));

  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_NEW_SMS));
  EXPECT_TRUE(WalkDialog(L"SMS Number"));
  ASSERT_TRUE(CancelDialog(L"SMS Number"));

  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_ABOUT));
  EXPECT_TRUE(WalkDialog(L"About"));
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"About") == nullptr; }));

  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_IMPORT_SHORTCUT));
  EXPECT_TRUE(WalkDialog(L"Select File"));
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Select File") == nullptr; }));

  // The earlier menus, and a copy's preview; Back closes the list.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EARLIER_MENUS));
  EXPECT_TRUE(WalkDialog(L"Earlier Menus"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WalkDialog(L"Preview"));
  ASSERT_TRUE(CancelDialog(L"Preview"));
  ASSERT_TRUE(WaitForDialog(L"Earlier Menus"));
  HWND const earlier = FindTitled(L"Earlier Menus");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(earlier); }));

  // A message box: Delete asks first.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  PressKey(VK_DOWN);
  ASSERT_TRUE(RoundTrip(editor));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE));
  EXPECT_TRUE(WalkDialog(L"Confirm"));
  PressKey('N');
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") == nullptr; }));

  // The batch dialogs: the manager, a new batch's editor, the command editor and key capture.
  HWND manager = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(OpenBatchManager(editor, manager));
  ASSERT_TRUE(WithinWidth(manager));
  HWND batch = nullptr;
  ASSERT_TRUE(OpenNewBatch(manager, batch));
  ASSERT_TRUE(WithinWidth(batch));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_EDITOR_MENU, IDM_BATCH_INSERT_COPY));
  EXPECT_TRUE(WalkDialog(L"Edit Batch"));
  ASSERT_TRUE(CancelDialog(L"Edit Batch"));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == batch; }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_EDITOR_MENU, IDM_BATCH_INSERT_PRESS));
  ASSERT_TRUE(WaitForDialog(L"Edit Batch"));
  HWND const command = FindTitled(L"Edit Batch");
  PressKey(VK_DOWN);  // to "...", which asks for the key
  ASSERT_TRUE(WaitUntil([&] {
    HWND focus = FocusedWindow();
    return focus && IsChild(command, focus) && GetDlgCtrlID(focus) != 1001;
  }));
  PressKey(VK_RETURN);
  HWND capture = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    HWND front = GetForegroundWindow();
    wchar_t text[32] = {};
    GetDlgItemTextW(front, 1017, text, 32);
    if (std::wstring(text) != L"Press Any Key...") return false;
    capture = front;
    return true;
  }));
  EXPECT_TRUE(WithinWidth(capture));
  HWND const label = GetDlgItem(capture, 1017);
  EXPECT_TRUE(WholeOnPage(capture, label));
  PressKey('5');
  ASSERT_TRUE(WaitForDialog(L"Edit Batch"));
  ASSERT_TRUE(CancelDialog(L"Edit Batch"));
}

namespace {

// A right-key menu longer than any screen's page, led by a popup whose caption is wider than
// any screen, and a short left-key menu.
void WriteLongMenus() {
  auto record = [](std::uint32_t kind, std::u16string caption) {
    return menufile::MenuRecord{kind, std::move(caption), kind == 1 ? u"" : u"\\windows\\tmail.exe", u""};
  };
  menufile::MenuFileWriter right;
  right.Record(record(1, u"Popdeck"));
  right.Record(record(1, u"A popup whose caption is far too long for the screen of any of these phones"));
  for (char16_t c : u"ABC") if (c) right.Record(record(0, u"Inside entry number " + std::u16string(1, c)));
  // Inside the submenu, a shortcut and a popup whose captions are too long for the screen too.
  right.Record(record(0, u"Inside entry whose caption is far too long for the screen of any of these phones"));
  right.Record(record(1, u"Inside popup whose caption is far too long for the screen of any of these phones"));
  right.Record(record(0, u"Deepest entry"));
  right.EndList();
  right.EndList();
  for (int i = 0; i < 40; ++i) right.Record(record(0, u"Shortcut number " + std::u16string(1, u'A' + i % 26)));
  right.EndList();
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
  menufile::MenuFileWriter left;
  left.Record(record(1, u"Left Menu"));
  left.Record(record(0, u"Left item"));
  left.EndList();
  left.EndList();
  ASSERT_TRUE(WriteMenuFile(L"left.menu", left.Bytes()));
}

// The width of `text` in `font` on the screen.
int TextWidthIn(HFONT font, wchar_t const* text) {
  HDC const dc = GetDC(nullptr);
  HGDIOBJ const old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The font the program draws an entry's caption in: the platform's menu font, or with a skin the
// skin's font for a selected entry (bold, 9 points at the screen's density, in the program's menu face).
HFONT EntryFont(bool skinned) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW font = metrics.lfMenuFont;
  if (skinned) {
    font = {};
    font.lfHeight = -MulDiv(9, ScaledSize(96), 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    HMODULE const program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    LoadStringW(program, IDS_MENU_FONT, font.lfFaceName, LF_FACESIZE);
    if (program) FreeLibrary(program);
  }
  return CreateFontIndirectW(&font);
}

// An owner-drawn popup is wide enough for its entries' captions as they are drawn: the small
// icon and the widest caption in the entry's font.
::testing::AssertionResult CaptionsFit(HWND popup, std::initializer_list<wchar_t const*> captions, bool skinned) {
  HFONT const font = EntryFont(skinned);
  int widest = 0;
  for (wchar_t const* caption : captions) widest = std::max(widest, TextWidthIn(font, caption));
  DeleteObject(font);
  RECT r;
  GetWindowRect(popup, &r);
  int const needed = std::min(widest + GetSystemMetrics(SM_CXSMICON), ScreenWidth());
  if (r.right - r.left >= needed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a popup " << (r.right - r.left) << " px wide for captions that need " << needed;
}

}  // namespace

// At the default settings and at the smallest and largest row counts, drawn by the program or
// by the platform: the right-key popup ends at the soft-key bar's top in the bottom right
// corner, the left-key popup in the bottom left, both whole (a popup that scrolled would have
// been moved up to the top of the screen), and a submenu wider than the screen is not.
TEST_F(Screen, BothPopupsSitWholeInTheirCorners) {
  ResetMenuFiles();
  WriteLongMenus();
  ASSERT_FALSE(HasFatalFailure());
  Program shell;
  ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  struct Case {
    DWORD paging;
    DWORD rows;
    DWORD ownerDraw;
    wchar_t const* skin;
  } const cases[] = {{0, 10, 1, L""}, {1, 2, 0, L""}, {1, 20, 1, L""}, {1, 20, 0, L""},
                     {0, 10, 1, L"P:\\Program Files\\Popdeck\\skins\\sunset.cfg"}};
  for (auto const& c : cases) {
    bool const skinned = c.skin[0] != L'\0';
    std::string const which = "paging " + std::to_string(c.paging) + ", " + std::to_string(c.rows) + " rows, drawn " +
                              std::to_string(c.ownerDraw) + (skinned ? ", skinned" : "");
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    ASSERT_TRUE(SetSetting(L"Enabled2", 1));  // and volume down for the left-key menu
    ASSERT_TRUE(SetSetting(L"Key2", VK_F7));
    ASSERT_TRUE(SetSetting(L"MultiRowsEnabled", c.paging));
    ASSERT_TRUE(SetSetting(L"RowsNum", c.rows));
    ASSERT_TRUE(SetSetting(L"OwnerDrawEnabled", c.ownerDraw));
    ASSERT_TRUE(SetSetting(L"OwnerDrawEnabled2", c.ownerDraw));
    ASSERT_TRUE(SetTextSetting(L"SkinName", c.skin));
    ASSERT_TRUE(SetTextSetting(L"SkinName2", c.skin));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; }, 15000)) << which;
    PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
    HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
    for (int menu = 0; menu < 2; ++menu) {
      std::string const what = (menu == 0 ? "right menu, " : "left menu, ") + which;
      ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; })) << what;
      if (menu == 0) HoldKey(VK_F2, 800);
      else PressKey(VK_F7);
      ASSERT_TRUE(WaitForPopup()) << what;
      HWND const root = OpenPopup();
      RECT popup;
      GetWindowRect(root, &popup);
      EXPECT_TRUE(Inside(popup, screen)) << what << ": " << Describe(popup);
      EXPECT_EQ(ScreenHeight() - ScaledSize(20), popup.bottom) << what << ": above the soft keys, not moved up";
      if (menu == 0) EXPECT_EQ(ScreenWidth(), popup.right) << what;
      else EXPECT_EQ(0, popup.left) << what;
      if (menu == 1 && c.ownerDraw) {
        EXPECT_TRUE(CaptionsFit(root, {L"Left item"}, skinned)) << what;
      }
      if (menu == 0) {
        PressKey('1');  // the long popup: its submenu opens whole too
        ASSERT_TRUE(WaitUntil([] { return VisiblePopups() == 2; })) << what;
        for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr;) {
          if (!IsWindowVisible(window)) continue;
          RECT r;
          GetWindowRect(window, &r);
          EXPECT_TRUE(Inside(r, screen)) << what << ": a popup at " << Describe(r);
          if (window != root && c.ownerDraw) {
            EXPECT_TRUE(CaptionsFit(window, {L"Inside entry number A", L"Inside entry number B", L"Inside entry number C"}, skinned))
                << what;
          }
        }
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([] { return VisiblePopups() == 1; })) << what;
      }
      PressKey(VK_ESCAPE);
      ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; })) << what;
    }
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_NE(STILL_ACTIVE, program.WaitForExit(5000)) << which;
  }
}

// The Find page, walked with the keypad: its line and its list whole on the page, before and
// after a digit, with rows whose captions and popup paths are wider than the screen.
TEST_F(Screen, TheFindPageShowsWhole) {
  ResetMenuFiles();
  WriteLongMenus();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(NoKeySettings());
  StartEditor();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == GetDlgItem(editor, 1007); }));
  PressKey(VK_F8);
  EXPECT_TRUE(WalkDialog(L"Find"));
  HWND const find = FindTitled(L"Find");
  HWND const list = GetDlgItem(find, IDC_FIND_LIST);
  PressKey('4');  // "Inside entry number A" ..., inside the popup whose caption is too long
  ASSERT_TRUE(WaitUntil([&] { return ListRowText(list, 0) == L"Inside entry number A"; }));
  EXPECT_TRUE(WalkDialog(L"Find"));
  EXPECT_TRUE(WholeOnPage(find, GetDlgItem(find, IDC_FIND_LABEL)));
  EXPECT_TRUE(WholeOnPage(find, list));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_SELECT_BAR, IDM_FIND_CANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(find); }));
}

// The letters the digits matched stand out in each row, the highlighted one too: a word's
// start, initials and an accented letter. The first row (the same item, highlighted, before
// and after the digit) is drawn otherwise once its first letter is marked. Screenshots of each
// step go beside the tests: find-marks-WIDTHxHEIGHT-STEP.bmp.
TEST_F(Screen, FindMarksTheLettersTheDigitsMatched) {
  ResetMenuFiles();
  auto shortcut = [](std::u16string caption) {
    return menufile::MenuRecord{0, std::move(caption), u"\\Windows\\notes.exe", u""};
  };
  menufile::MenuFileWriter right;
  right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
  for (char16_t const* caption : {u"Media Player", u"Cr\u00e8me Br\u00fbl\u00e9e Recipes", u"My Pictures", u"Open Notes"})
    right.Record(shortcut(caption));
  right.EndList();
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
  menufile::MenuFileWriter left;
  left.Record(menufile::MenuRecord{1, u"Left Menu", u"", u""});
  left.EndList();
  left.EndList();
  ASSERT_TRUE(WriteMenuFile(L"left.menu", left.Bytes()));
  ASSERT_TRUE(NoKeySettings());
  StartEditor();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == GetDlgItem(editor, 1007); }));
  PressKey(VK_F8);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  HWND const find = FindTitled(L"Find");
  HWND const list = GetDlgItem(find, IDC_FIND_LIST);
  std::wstring const screen = std::to_wstring(ScreenWidth()) + L"x" + std::to_wstring(ScreenHeight());
  auto shot = [&](wchar_t const* step) {
    ASSERT_TRUE(RoundTrip(find));
    EXPECT_TRUE(SaveScreen(TestFolder() + L"find-marks-" + screen + L"-" + step + L".bmp"));
  };
  auto firstRowIs = [&](wchar_t const* caption) {
    return WaitUntil([&] { return ListRowText(list, 0) == caption && SelectedListRow(list) == 0; });
  };
  ASSERT_TRUE(firstRowIs(L"Media Player"));
  ASSERT_TRUE(RoundTrip(find));
  RECT const row = ListRowRect(list, 0);
  ASSERT_LT(row.top, row.bottom);
  std::vector<std::uint32_t> const plain = ScreenPixels(row);
  shot(L"0-nothing");

  PressKey('6');
  ASSERT_TRUE(WaitUntil([&] { return ListRowText(list, 1) == L"My Pictures"; }));
  ASSERT_TRUE(firstRowIs(L"Media Player"));
  ASSERT_TRUE(RoundTrip(find));
  EXPECT_NE(plain, ScreenPixels(row)) << "the first row's M is marked";
  shot(L"1-word-start");

  PressKey('7');  // Open (a caption's start), then the initials of Media Player and My Pictures
  ASSERT_TRUE(firstRowIs(L"Open Notes"));
  ASSERT_TRUE(WaitUntil([&] { return ListRowText(list, 1) == L"Media Player"; }));  // a wide screen shows two rows
  shot(L"2-initials");

  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(firstRowIs(L"Media Player"));
  for (WORD digit : {'2', '7', '3', '6'}) PressKey(digit);  // "Crèm"
  ASSERT_TRUE(firstRowIs(L"Cr\u00e8me Br\u00fbl\u00e9e Recipes"));
  shot(L"3-accents");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_SELECT_BAR, IDM_FIND_CANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(find); }));
}

// A dialog that shows more controls after it opened (a command's type turned from Sleep to Copy
// gives it a second path) lets the keys reach each of them whole: its page scrolls as far as
// its controls now reach.
TEST_F(Screen, ADialogThatShowsMoreControlsAfterItOpenedKeepsEachReachable) {
  ResetMenuFiles();
  ASSERT_TRUE(NoKeySettings());
  StartEditor();
  HWND manager = nullptr;
  ASSERT_TRUE(OpenBatchManager(editor, manager));
  HWND batch = nullptr;
  ASSERT_TRUE(OpenNewBatch(manager, batch));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_EDITOR_MENU, IDM_BATCH_INSERT_SLEEP));
  ASSERT_TRUE(WaitForDialog(L"Edit Batch"));
  HWND const command = FindTitled(L"Edit Batch");
  HWND const second = GetDlgItem(command, IDC_PARAM2);
  ASSERT_TRUE(WaitUntil([&] { return GetDlgCtrlID(FocusedWindow()) == IDC_TYPE_LIST; })) << "the type first";
  PressKey(VK_RIGHT);  // Delete
  PressKey(VK_RIGHT);  // Copy, which has a second path
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(second) != FALSE; }));
  EXPECT_TRUE(WalkDialog(L"Edit Batch"));
  ASSERT_TRUE(CancelDialog(L"Edit Batch"));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == batch; }));
}
