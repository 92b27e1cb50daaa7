// Starting the program in the phone: the editor, the single instance, and the exit.
#include <gtest/gtest.h>

#include "Phone.h"
#include "resources/resource.h"

using phone::FindEditor;
using phone::WaitUntil;

namespace {

// The editor window fills the screen above its soft-key bar, which sits at the bottom.
void ExpectEditorOnScreen(HWND editor) {
  // A failed ASSERT here returns only from this helper, so the calling test carries on with its
  // next line.
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(editor) != FALSE; }));
  HWND tree = GetDlgItem(editor, 1007);
  ASSERT_NE(nullptr, tree);
  wchar_t className[32] = {};
  GetClassNameW(tree, className, 32);
  EXPECT_STREQ(L"SysTreeView32", className);
  EXPECT_TRUE(IsWindowVisible(tree));

  // The bar is a window the editor owns, not a child of it, so GetDlgItem can't reach it and its
  // visibility needs a wait of its own.
  HWND bar = phone::FindOwnedWindow(editor, L"PhoneMenuBar");
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }));
  RECT editorRect, barRect;
  GetWindowRect(editor, &editorRect);
  GetWindowRect(bar, &barRect);
  EXPECT_EQ(0, editorRect.left);
  EXPECT_EQ(0, editorRect.top);
  EXPECT_EQ(phone::ScreenWidth(), editorRect.right);
  EXPECT_EQ(phone::ScreenHeight(), barRect.bottom);
  // A RECT's right and bottom lie one pixel past the window, so equal values mean the two touch
  // with neither gap nor overlap.
  EXPECT_EQ(barRect.top, editorRect.bottom);
}

class Startup : public phone::PhoneTest {
 protected:
  // Runs after a failed ASSERT too, when the program may still be up. A test that has already seen
  // `first` exit skips the wait.
  void TearDown() override {
    // Leave no copy behind for the next test.
    if (HWND editor = FindEditor()) PostMessageW(editor, WM_CLOSE, 0, 0);
    if (first.Running()) {
      EXPECT_EQ(0u, first.WaitForExit(5000));
    }
  }
  phone::Program first;
};

}  // namespace

TEST_F(Startup, PlainStartShowsTheEditorWithItsTreeAndSoftKeys) {
  ASSERT_TRUE(first.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }));
  ExpectEditorOnScreen(editor);
}

TEST_F(Startup, MenuStartsNeverShowTheEditor) {
  for (wchar_t const* option : {L"-showmenu", L"-showmenul", L"-startup"}) {
    // A fresh process for each option, which must have exited before the next round, or the next
    // start would hand its mode to the copy still running.
    phone::Program program;
    ASSERT_TRUE(program.Start(option));
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; })) << option;
    // This wait is meant to time out: a single look could pass just before a late window appeared.
    // Each option therefore costs the full kNothingHappensWithin.
    EXPECT_FALSE(WaitUntil([&] { return IsWindowVisible(editor) != FALSE; }, phone::kNothingHappensWithin)) << option;
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.WaitForExit(5000)) << option;
  }
}

TEST_F(Startup, ABlankBeforeTheOptionMakesItNoOption) {
  ASSERT_TRUE(first.Start(L" -showmenu"));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(editor) != FALSE; })) << "the whole line is no option: the editor";
  EXPECT_EQ(nullptr, phone::OpenPopup());
}

TEST_F(Startup, SecondStartHandsItsModeToTheRunningCopyAndEnds) {
  ASSERT_TRUE(first.Start(L"-startup"));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }));
  EXPECT_FALSE(WaitUntil([&] { return IsWindowVisible(editor) != FALSE; }, phone::kNothingHappensWithin))
      << "a silent start keeps the editor hidden";

  phone::Program second;
  ASSERT_TRUE(second.Start(L""));
  EXPECT_EQ(0u, second.WaitForExit(5000)) << "the second copy ends at once";
  ExpectEditorOnScreen(editor);
  // Shows that the exit code above came from the second process handing over, while the first
  // still owns the window.
  EXPECT_TRUE(first.Running());

  phone::Program third;
  // Capitals on purpose: the option has to match whatever its case. `editor` is still the first
  // copy's window.
  ASSERT_TRUE(third.Start(L"-STARTUP"));
  EXPECT_EQ(0u, third.WaitForExit(5000));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); })) << "a forwarded silent start hides the editor";
}

TEST_F(Startup, ExitFromTheFileMenuEndsTheProgramCleanly) {
  ASSERT_TRUE(first.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
  // Visible is not enough, since the menu is worked by key presses and those go to the foreground
  // window.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));

  ASSERT_TRUE(phone::ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EXIT));
  EXPECT_EQ(0u, first.WaitForExit(5000));
  EXPECT_EQ(nullptr, FindEditor());

  // The single-instance lock went with it: a new start is a first instance again.
  phone::Program again;
  // No editor was left above, so one found now belongs to this process.
  ASSERT_TRUE(again.Start(L""));
  EXPECT_TRUE(WaitUntil([] { return FindEditor() != nullptr; }));
  // TearDown waits only for `first`, so this copy is closed and waited for here.
  PostMessageW(FindEditor(), WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, again.WaitForExit(5000));
}
