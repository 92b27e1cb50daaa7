// The Find page on real windows: its line after many digits and after they are taken back, its
// list taking the keys, and the texts it loads.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "find/FindCandidates.h"
#include "find/FindDialog.h"
#include "find/FindList.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "support/Program.h"
#include "ui/DialogBase.h"

namespace {

// A small menu of records for the page to list.
class SmallMenu {
 public:
  SmallMenu() {
    root_ = Add(L"Popdeck", kPopup, nullptr);
    Add(L"Notes", kShortcut, root_);
    Add(L"Mute", kShortcut, root_);
    candidates.Collect({root_}, FindCandidates::Use::kRun);
  }
  FindCandidates candidates;

 private:
  MenuItem* Add(wchar_t const* caption, int kind, MenuItem* parent) {
    items_.push_back(std::make_unique<MenuItem>(caption, L"\\Windows\\notes.exe", L"", kind));
    items_.back()->AttachTo(parent, nullptr);
    return items_.back().get();
  }
  std::vector<std::unique_ptr<MenuItem>> items_;
  MenuItem* root_ = nullptr;
};

// Runs `steps` inside the page's own loop, once it is up, then closes it.
std::function<void(HWND)> pageSteps;
FindToRunDialog* runningPage = nullptr;
void CALLBACK RunSteps(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND const page = runningPage->Window();
  if (!page || !IsWindowVisible(page)) return;  // not up yet
  KillTimer(nullptr, timer);
  pageSteps(page);
  PostMessageW(page, WM_COMMAND, IDM_FIND_CANCEL, 0);
}

// The translation in long_texts.dll beside the tests, loaded for its resources.
class Translation {
 public:
  Translation() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    module_ = LoadLibraryExW((folder + L"long_texts.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  Translation(Translation const&) = delete;
  Translation& operator=(Translation const&) = delete;
  ~Translation() {
    if (module_) FreeLibrary(module_);
  }
  bool Loaded() const { return module_ != nullptr; }
  HINSTANCE Module() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};

int LabelHeight(HWND page) {
  RECT r = {};
  GetWindowRect(GetDlgItem(page, IDC_FIND_LABEL), &r);
  return r.bottom - r.top;
}

int ListTop(HWND page) {
  RECT r = {};
  GetWindowRect(GetDlgItem(page, IDC_FIND_LIST), &r);
  return r.top;
}

}  // namespace

// Digits enough to wrap the line make it taller, the list below it; taken back with Back, the
// line is as tall as before and the list where it was. A line of digits is one word, which is
// not broken: with the original hint (three lines on this screen) it never wraps taller than
// the hint, so the page runs with a translation whose hint is one line.
TEST(FindPage, TheLineGrowsWithWrappedDigitsAndShrinksAgainWhenTheyAreTakenBack) {
  Translation const texts;
  ASSERT_TRUE(texts.Loaded());
  HWND const owner = testing_windows::CreateOwner();
  SmallMenu menu;
  FindToRunDialog page(menu.candidates, nullptr);
  int heights[3] = {};
  int tops[3] = {};
  pageSteps = [&](HWND window) {
    heights[0] = LabelHeight(window);
    tops[0] = ListTop(window);
    for (int i = 0; i < 127; ++i) SendMessageW(window, WM_COMMAND, MAKEWPARAM(kFindDigitCommand, u'0'), 0);
    heights[1] = LabelHeight(window);
    tops[1] = ListTop(window);
    for (int i = 0; i < 127; ++i) SendMessageW(window, WM_HOTKEY, 0, MAKELPARAM(0x1000, VK_ESCAPE));
    heights[2] = LabelHeight(window);
    tops[2] = ListTop(window);
  };
  runningPage = &page;
  SetTimer(nullptr, 0, 10, RunSteps);
  HINSTANCE const program = ProgramInstance();
  SetProgramInstance(texts.Module());
  EXPECT_EQ(2, page.DoModal(owner));
  SetProgramInstance(program);
  runningPage = nullptr;
  EXPECT_TRUE(page.Digits().empty());
  EXPECT_GT(heights[1], heights[0]) << "127 digits wrap the line";
  EXPECT_GT(tops[1], tops[0]);
  EXPECT_EQ(heights[0], heights[2]) << "the line is the hint's height again";
  EXPECT_EQ(tops[0], tops[2]) << "the list is where it was";
  DestroyWindow(owner);
}

// A list view that is not there, or has gone, cannot take Find's keys: the list says so and
// keeps no window.
TEST(FindPage, AListThatCannotTakeTheKeysIsRefused) {
  HWND const owner = testing_windows::CreateOwner();
  SmallMenu menu;
  HWND const gone = testing_windows::CreateListView(owner, 0);
  DestroyWindow(gone);
  for (HWND list : {HWND{}, gone}) {
    FindList find(menu.candidates, nullptr);
    EXPECT_FALSE(find.Attach(list, kFindDigitCommand, IDM_FIND_TAKE));
    EXPECT_EQ(nullptr, find.Window());
  }
  FindList find(menu.candidates, nullptr);
  HWND const list = testing_windows::CreateListView(owner, 0);
  EXPECT_TRUE(find.Attach(list, kFindDigitCommand, IDM_FIND_TAKE));
  EXPECT_EQ(list, find.Window());
  DestroyWindow(owner);
}

// A translation may make the joint between the popups of a row longer than the original's: the
// list keeps it whole (the guard heap stops the tests at a write past the list's end).
TEST(FindPage, ALongerTranslationOfTheJointIsKeptWhole) {
  Translation const texts;
  ASSERT_TRUE(texts.Loaded()) << "long_texts.dll beside the tests";
  HWND const owner = testing_windows::CreateOwner();
  HWND const list = testing_windows::CreateListView(owner, 0);
  SmallMenu menu;
  HINSTANCE const program = ProgramInstance();
  SetProgramInstance(texts.Module());
  auto find = std::make_unique<FindList>(menu.candidates, nullptr);
  bool const attached = find->Attach(list, kFindDigitCommand, IDM_FIND_TAKE);
  SetProgramInstance(program);
  EXPECT_TRUE(attached);
  EXPECT_EQ(L" >> which lies in the popup called >> ", find->Joint());
  find.reset();
  DestroyWindow(owner);
}
