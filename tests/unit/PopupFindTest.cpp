// '*' in a popup asks for Find only when the key is the popup's.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestWindows.h"
#include "device/HotKeys.h"
#include "popup/PopupFind.h"

// While another window holds '*', the popup cannot take it: a '*' then asks for no Find, and
// the key stays with its holder after the popup.
TEST(PopupFind, StarAsksForFindOnlyWhenThePopupHasTheKey) {
  HWND const program = testing_windows::CreateOwner();
  HWND const other = testing_windows::CreateOwner();
  struct Case {
    bool held;
    bool taken;
    bool requested;
    HWND after;
  } const cases[] = {{false, true, true, nullptr}, {true, false, false, other}};
  for (Case const& c : cases) {
    if (c.held) {
      ASSERT_TRUE(device::RegisterHotKey(other, 7, device::kModKeyUp, VK_F8));
    }
    EXPECT_EQ(c.taken, TakeFindKey(program)) << "held by another: " << c.held;
    EXPECT_EQ(c.taken ? program : other, device::HotKeyOwner(VK_F8));
    AcceptFindRequests(true);
    RequestFind();
    AcceptFindRequests(false);
    EXPECT_EQ(c.requested, TakeFindRequest()) << "held by another: " << c.held;
    GiveFindKeyBack(program);
    EXPECT_EQ(c.after, device::HotKeyOwner(VK_F8)) << "held by another: " << c.held;
    device::UnregisterHotKey(other, 7);
  }
  DestroyWindow(other);
  DestroyWindow(program);
}
