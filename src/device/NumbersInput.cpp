// The phone's numbers input mode for an edit: the keypad types digits, the '*' and '#' keys
// their signs, and holding 0 gives '+', so that a number can be written as it is dialled
// abroad ("+44 ...") or with a service code ("*31#").
#include "device/Device.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace device {
namespace {

LRESULT CALLBACK NumbersSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR zeroDown);

bool IsNumberCharacter(WPARAM character) {
  return (character >= L'0' && character <= L'9') || character == L'+' || character == L'*' || character == L'#';
}

// The clipboard's text, as the numbers mode would have typed it, in place of the selection, up
// to the edit's limit: pasted text holds anything, and the number field holds a number.
void PasteNumberCharacters(HWND edit) {
  std::wstring pasted;
  if (!OpenClipboard(edit)) return;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto const* text = static_cast<wchar_t const*>(GlobalLock(data))) {
      pasted = NumberCharactersOf(text);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  auto const length = static_cast<std::size_t>(GetWindowTextLengthW(edit));
  auto const limit = static_cast<std::size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
  std::size_t const kept = length - std::min<std::size_t>(length, end - start);
  std::size_t const room = limit > kept ? limit - kept : 0;
  if (pasted.size() > room) pasted.resize(room);
  if (pasted.empty()) return;
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
}

// The '+' in place of the '0' just typed, as holding 0 gives on the phone.
void TurnHeldZeroIntoPlus(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == 0 || start != end) return;
  int const length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  if (start > static_cast<DWORD>(length) || text[start - 1] != L'0') return;
  SendMessageW(edit, EM_SETSEL, start - 1, start);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"+"));
}

// How long 0 is held for a '+'.
DWORD const kHoldForPlus = 500;

// The subclass's data is the moment 0 went down (plus one; 0 while it is up).
LRESULT CALLBACK NumbersSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR zeroDown) {
  bool const repeat = (lParam & 0x40000000) != 0;
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_F9 || wParam == VK_F8) {  // the '#' and '*' keys
        SendMessageW(edit, WM_CHAR, wParam == VK_F9 ? L'#' : L'*', 0);
        return 0;
      }
      if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {  // Shift+Insert, the other paste
        PasteNumberCharacters(edit);
        return 0;
      }
      // The moments the key moved, not when its messages are read: a busy phone reads them late.
      if (wParam == '0' && !repeat) {
        SetWindowSubclass(edit, NumbersSubclass, 1, static_cast<DWORD_PTR>(static_cast<DWORD>(GetMessageTime())) + 1);
      }
      break;
    case WM_CHAR:
      if (wParam == 0x16) {  // Ctrl+V
        PasteNumberCharacters(edit);
        return 0;
      }
      if (wParam < L' ') break;  // Backspace and the other controls
      if (!IsNumberCharacter(wParam)) {
        MessageBeep(MB_OK);
        return 0;
      }
      if (wParam == L'0' && repeat) return 0;  // a held 0 types one character
      if (wParam == L'0' && zeroDown) {
        // A 0 the field has no room for is no 0 to turn into '+' when the key comes up.
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        int const before = GetWindowTextLengthW(edit);
        LRESULT const result = DefSubclassProc(edit, message, wParam, lParam);
        if (start == end && GetWindowTextLengthW(edit) == before) SetWindowSubclass(edit, NumbersSubclass, 1, 0);
        return result;
      }
      break;
    case WM_PASTE:
      PasteNumberCharacters(edit);
      return 0;
    case WM_KEYUP:
      if (wParam == '0' && zeroDown) {
        SetWindowSubclass(edit, NumbersSubclass, 1, 0);
        if (static_cast<DWORD>(GetMessageTime()) - static_cast<DWORD>(zeroDown - 1) >= kHoldForPlus) TurnHeldZeroIntoPlus(edit);
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(edit, NumbersSubclass, 1); break;
    default: break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void SetNumbersInputMode(HWND edit) { SetWindowSubclass(edit, NumbersSubclass, 1, 0); }

std::wstring NumberCharactersOf(wchar_t const* text) {
  std::wstring kept;
  for (; text && *text; ++text)
    if (IsNumberCharacter(*text)) kept.push_back(*text);
  return kept;
}

}  // namespace device
