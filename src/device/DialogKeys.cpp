// How a phone dialog answers the arrow keys: there is no Tab key and no mouse, so Up and
// Down walk through the controls, Left and Right turn spinners, and the action key turns the
// focused check box (there is no Space key either).
#include "device/Device.h"

#include <commctrl.h>

namespace device {
namespace {

bool IsClass(HWND window, wchar_t const* name) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  return lstrcmpiW(className, name) == 0;
}

// A spinner is a list box showing one row.
bool IsSpinner(HWND window) {
  if (!IsClass(window, L"ListBox")) return false;
  RECT client;
  GetClientRect(window, &client);
  int const row = static_cast<int>(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0));
  return row > 0 && client.bottom - client.top < 2 * row;
}

bool IsCheckBox(HWND window) {
  if (!IsClass(window, L"Button")) return false;
  LONG const type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// As a click would: an automatic box turns itself, and the dialog hears of it.
void TurnCheckBox(HWND dialog, HWND box) {
  LONG const type = GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK;
  LRESULT const state = SendMessageW(box, BM_GETCHECK, 0, 0);
  if (type == BS_AUTOCHECKBOX) {
    SendMessageW(box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTO3STATE) {
    WPARAM const next = state == BST_UNCHECKED ? BST_CHECKED : state == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
    SendMessageW(box, BM_SETCHECK, next, 0);
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

bool MovesFocusWithArrows(HWND window) {
  if (IsClass(window, L"Button")) return true;
  if (IsClass(window, L"Edit")) return !(GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE);
  return IsSpinner(window);
}

void TurnSpinner(HWND dialog, HWND spinner, int step) {
  int const count = static_cast<int>(SendMessageW(spinner, LB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  int const current = static_cast<int>(SendMessageW(spinner, LB_GETCURSEL, 0, 0));
  int next = current < 0 ? 0 : current + step;
  if (next < 0) next = count - 1;  // a spinner turns round
  if (next >= count) next = 0;
  SendMessageW(spinner, LB_SETCURSEL, next, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(spinner), LBN_SELCHANGE), reinterpret_cast<LPARAM>(spinner));
}

}  // namespace

bool HandleDialogNavigation(HWND dialog, UINT vk, bool release, bool repeat) {
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_LEFT && vk != VK_RIGHT && vk != VK_RETURN) return false;
  HWND focus = GetFocus();
  if (!focus || GetAncestor(focus, GA_ROOT) != dialog) return false;
  if (vk == VK_RETURN) {
    if (!IsCheckBox(focus)) return false;  // the dialog's own default
    if (!release && !repeat) TurnCheckBox(dialog, focus);
    return true;
  }
  if (vk == VK_LEFT || vk == VK_RIGHT) {
    if (!IsSpinner(focus)) return false;
    if (!release) TurnSpinner(dialog, focus, vk == VK_RIGHT ? 1 : -1);
    return true;
  }
  if (!MovesFocusWithArrows(focus)) return false;
  if (!release) {
    HWND next = GetNextDlgTabItem(dialog, focus, vk == VK_UP);
    if (next && next != focus) {
      // The page scrolls first: whoever sees the focus arrive (a screen reader, a test in
      // another process) sees it on a control that is already whole on the page.
      ScrollIntoView(dialog, next);
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
  }
  return true;
}

}  // namespace device

namespace device {

void MakeSpinner(HWND listBox, HWND upDown) {
  RECT window;
  RECT client;
  GetWindowRect(listBox, &window);
  GetClientRect(listBox, &client);
  int const border = (window.bottom - window.top) - client.bottom;
  int const row = static_cast<int>(SendMessageW(listBox, LB_GETITEMHEIGHT, 0, 0));
  if (row > 0) {
    POINT topLeft = {window.left, window.top};
    ScreenToClient(GetParent(listBox), &topLeft);
    MoveWindow(listBox, topLeft.x, topLeft.y, window.right - window.left, row + border, FALSE);
  }
  if (upDown) SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(listBox), 0);
}

}  // namespace device
