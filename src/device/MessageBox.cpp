// Message boxes that fit the phone's screen. The phone's own boxes are made for its narrow
// screen; the desktop's are as wide as their longest line (a path does not wrap), so a box
// that would stand out of the screen is made as wide as the screen, its text wrapped anew and
// its buttons moved below it; text too long for that takes the icon's place as well, and text
// taller than the screen even then scrolls, in a read-only field that the keys scroll.
#include "device/Device.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "support/Gdi.h"

namespace device {
namespace {

thread_local HHOOK boxHook = nullptr;

bool IsClass(HWND window, wchar_t const* name) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  return lstrcmpiW(className, name) == 0;
}

RECT ChildRect(HWND box, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The label with the box's text: the first static control that is not the icon.
HWND TextLabel(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"Static")) continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    if (GetWindowTextLengthW(child) > 0) return child;
  }
  return nullptr;
}

// The height `label`'s text needs at `width`, long words broken where they must be.
int TextHeight(HWND label, int width) {
  int const length = GetWindowTextLengthW(label);
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  GetWindowTextW(label, text.data(), length + 1);
  HDC dc = GetDC(label);
  RECT rect = {0, 0, width, 0};
  {
    ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.data(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
  }
  ReleaseDC(label, dc);
  return rect.bottom;
}

// The box's icon, or null.
HWND IconLabel(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsClass(child, L"Static") && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return child;
  }
  return nullptr;
}

// The keys scroll the text a line at a time; the action key still answers the box (the field
// has no ES_WANTRETURN, so it presses the default button).
LRESULT CALLBACK ScrollingTextProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, ScrollingTextProc, id);
  if (message == WM_KEYDOWN && (wParam == VK_DOWN || wParam == VK_UP)) {
    SendMessageW(edit, EM_SCROLL, wParam == VK_DOWN ? SB_LINEDOWN : SB_LINEUP, 0);
    return 0;
  }
  // Left and Right go to the buttons, so that a question's other answer can be chosen.
  if (message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
    SendMessageW(GetParent(edit), WM_NEXTDLGCTL, wParam == VK_LEFT, FALSE);
    return 0;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

// Puts a read-only, scrolling field with the label's text in the label's place; returns it.
HWND ReplaceWithScrollingText(HWND box, HWND label, RECT const& place) {
  int const length = GetWindowTextLengthW(label);
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  GetWindowTextW(label, text.data(), length + 1);
  std::wstring lines;  // the field breaks lines at CR LF only
  for (int i = 0; i < length; ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) lines += L'\r';
    lines += text[i];
  }
  HWND const edit = CreateWindowExW(0, L"Edit", lines.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY,
                                    place.left, place.top, place.right - place.left, place.bottom - place.top, box,
                                    nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(box, GWLP_HINSTANCE)), nullptr);
  if (!edit) return nullptr;
  SendMessageW(edit, WM_SETFONT, SendMessageW(label, WM_GETFONT, 0, 0), FALSE);
  SetWindowSubclass(edit, ScrollingTextProc, 1, 0);
  ShowWindow(label, SW_HIDE);
  return edit;
}

// The buttons go below the text, `grow` pixels lower (higher when less than zero), their row
// centred in the box made `shrink` pixels narrower.
void MoveButtons(HWND box, int shrink, int grow) {
  RECT client;
  GetClientRect(box, &client);
  int const clientWidth = client.right - shrink;
  int rowLeft = clientWidth;
  int rowRight = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"Button") || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT const rect = ChildRect(box, child);
    if (rect.left < rowLeft) rowLeft = rect.left;
    if (rect.right > rowRight) rowRight = rect.right;
  }
  int const shift = rowRight > rowLeft ? (clientWidth - (rowRight - rowLeft)) / 2 - rowLeft : 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"Button")) continue;
    RECT const rect = ChildRect(box, child);
    MoveWindow(child, rect.left + shift, rect.top + grow, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
}

// Fits the box to the screen; returns the scrolling field that took the text's place, if any.
HWND FitToScreen(HWND box) {
  int const screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int const screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT frame;
  GetWindowRect(box, &frame);
  int const width = frame.right - frame.left;
  int const height = frame.bottom - frame.top;
  if (frame.left >= 0 && frame.right <= screenWidth && frame.top >= 0 && frame.bottom <= screenHeight) return nullptr;
  HWND scrolling = nullptr;
  int const shrink = width > screenWidth ? width - screenWidth : 0;
  int grow = 0;
  if (HWND label = TextLabel(box)) {
    RECT rect = ChildRect(box, label);
    int labelWidth = rect.right - rect.left - shrink;
    int needed = TextHeight(label, labelWidth);
    // Text too long for the screen even at its width takes the icon's place too.
    HWND icon = IconLabel(box);
    if (icon && height - (rect.bottom - rect.top) + needed > screenHeight) {
      RECT const iconRect = ChildRect(box, icon);
      ShowWindow(icon, SW_HIDE);
      labelWidth += rect.left - iconRect.left;
      rect.left = iconRect.left;
      needed = TextHeight(label, labelWidth);
    }
    grow = needed - (rect.bottom - rect.top);
    bool const tooTall = height + grow > screenHeight;
    if (tooTall) grow = screenHeight - height;
    // The label breaks long words as the measure did.
    SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | SS_EDITCONTROL);
    MoveWindow(label, rect.left, rect.top, labelWidth, rect.bottom - rect.top + grow, TRUE);
    if (tooTall) {
      // The field's scroll bar takes room from its lines, so it gets the label's place whole.
      RECT const place = {rect.left, rect.top, rect.left + labelWidth, rect.bottom + grow};
      scrolling = ReplaceWithScrollingText(box, label, place);
    }
  }
  MoveButtons(box, shrink, grow);
  int const newWidth = width - shrink;
  int const newHeight = height + grow;
  SetWindowPos(box, nullptr, (screenWidth - newWidth) / 2, (screenHeight - newHeight) / 2, newWidth, newHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return scrolling;
}

// A box whose text scrolls already, standing out of the turned screen: the field gives up what
// the screen lacks, in width and in height, and the buttons move with it.
void ShrinkScrollingBox(HWND box, HWND field) {
  RECT frame;
  GetWindowRect(box, &frame);
  int const width = frame.right - frame.left;
  int const height = frame.bottom - frame.top;
  int const shrink = width > GetSystemMetrics(SM_CXSCREEN) ? width - GetSystemMetrics(SM_CXSCREEN) : 0;
  int const lower = height > GetSystemMetrics(SM_CYSCREEN) ? height - GetSystemMetrics(SM_CYSCREEN) : 0;
  if (shrink == 0 && lower == 0) return;
  RECT const place = ChildRect(box, field);
  MoveWindow(field, place.left, place.top, place.right - place.left - shrink, place.bottom - place.top - lower, TRUE);
  MoveButtons(box, shrink, -lower);
  SetWindowPos(box, nullptr, 0, 0, width - shrink, height - lower, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The phone turned its screen under the box: it is centred on the new screen and fitted again
// where it stands out of it.
void FollowScreen(HWND box) {
  // A box whose text already scrolls keeps its layout, but for what the screen lacks.
  HWND scrolls = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child && !scrolls; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsClass(child, L"Edit") && (GetWindowLongW(child, GWL_STYLE) & ES_READONLY)) scrolls = child;
  }
  if (scrolls) ShrinkScrollingBox(box, scrolls);
  RECT frame;
  GetWindowRect(box, &frame);
  int const width = frame.right - frame.left;
  int const height = frame.bottom - frame.top;
  SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!scrolls) {
    if (HWND scrolling = FitToScreen(box)) SetFocus(scrolling);
  }
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The box lays itself out while it handles WM_INITDIALOG; it is fitted right after that.
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, BoxProc, id);
  LRESULT const result = DefSubclassProc(box, message, wParam, lParam);
  if (message == WM_INITDIALOG) {
    // Text that scrolls has the focus, so that the keys scroll it.
    if (HWND scrolling = FitToScreen(box)) {
      SetFocus(scrolling);
      return FALSE;
    }
  }
  if (message == WM_DISPLAYCHANGE) FollowScreen(box);
  return result;
}

LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND const window = reinterpret_cast<HWND>(wParam);
    if (IsClass(window, L"#32770")) SetWindowSubclass(window, BoxProc, 1, 0);
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, wchar_t const* text, wchar_t const* caption, UINT type) {
  bool const outer = boxHook == nullptr;  // a box shown from inside another's keeps the hook
  if (outer) boxHook = SetWindowsHookExW(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
  int const result = ::MessageBoxW(owner, text, caption, type);
  if (outer && boxHook) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  return result;
}

}  // namespace device
