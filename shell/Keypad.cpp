// Presses the phone's keys from outside, as a person would on the keypad:
//   keypad KEY[:MS] ...   KEY is a name (F1, F2, UP, DOWN, LEFT, RIGHT, ENTER, BACK, HASH, STAR,
//                          VOLUP, VOLDOWN, RECORD), a digit or a letter; MS how long it is held
//                          (past half a second it repeats its press, as the keypad's auto-repeat
//                          does, until its one release).
//   keypad "text:Hello"   types a text.
//   keypad wait:front=TITLE  waits until the window in front has that title
//   keypad wait:popup        waits until a popup menu is on the screen
//   keypad wait:popups=N     waits until exactly N popup menus are (0: none is left)
// A wait that is not met within ten seconds ends the keypad with status 3.
#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

int const kRepeatDelay = 500;
int const kRepeatInterval = 100;

struct Named {
  wchar_t const* name;
  WORD vk;
};
Named const kKeys[] = {{L"F1", VK_F1},       {L"F2", VK_F2},        {L"UP", VK_UP},        {L"DOWN", VK_DOWN},
                       {L"LEFT", VK_LEFT},   {L"RIGHT", VK_RIGHT},  {L"ENTER", VK_RETURN}, {L"BACK", VK_ESCAPE},
                       {L"HASH", VK_F9},     {L"STAR", VK_F8},     {L"VOLUP", VK_F6},     {L"VOLDOWN", VK_F7},   {L"RECORD", VK_F10},
                       {L"HOME", VK_LWIN}};

void Send(WORD vk, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

void Type(wchar_t const* text) {
  for (; *text; ++text) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wScan = input[1].ki.wScan = *text;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(20);
  }
}

WORD KeyCode(wchar_t const* name) {
  for (Named const& key : kKeys) {
    if (_wcsicmp(name, key.name) == 0) return key.vk;
  }
  if (name[0] && !name[1]) return static_cast<WORD>(towupper(name[0]));
  return 0;
}

int PopupsShown() {
  int shown = 0;
  for (HWND popup = nullptr; (popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr;)
    if (IsWindowVisible(popup)) ++shown;
  return shown;
}

bool FrontIs(wchar_t const* title) {
  wchar_t text[128] = {};
  HWND front = GetForegroundWindow();
  return front && GetWindowTextW(front, text, 128) > 0 && wcscmp(text, title) == 0;
}

bool Holds(wchar_t const* state) {
  if (wcscmp(state, L"popup") == 0) return PopupsShown() > 0;
  if (wcsncmp(state, L"popups=", 7) == 0) return PopupsShown() == _wtoi(state + 7);
  if (wcsncmp(state, L"front=", 6) == 0) return FrontIs(state + 6);
  return false;
}

bool WaitFor(wchar_t const* state) {
  DWORD const start = GetTickCount();
  while (!Holds(state)) {
    if (GetTickCount() - start > 10000) return false;
    Sleep(50);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    if (wcsncmp(argv[i], L"wait:", 5) == 0) {
      if (!WaitFor(argv[i] + 5)) return 3;
      continue;
    }
    if (wcsncmp(argv[i], L"text:", 5) == 0) {
      Type(argv[i] + 5);
      continue;
    }
    wchar_t name[32] = {};
    lstrcpynW(name, argv[i], 32);
    int hold = 40;
    if (wchar_t* colon = wcschr(name, L':')) {
      *colon = L'\0';
      hold = _wtoi(colon + 1);
    }
    WORD const vk = KeyCode(name);
    if (!vk) return 2;
    // A key held past the repeat delay repeats its press, as the keypad's auto-repeat does.
    Send(vk, false);
    DWORD const start = GetTickCount();
    for (int next = kRepeatDelay; next < hold; next += kRepeatInterval) {
      int const elapsed = static_cast<int>(GetTickCount() - start);
      if (next > elapsed) Sleep(static_cast<DWORD>(next - elapsed));
      Send(vk, false);
    }
    int const elapsed = static_cast<int>(GetTickCount() - start);
    if (hold > elapsed) Sleep(static_cast<DWORD>(hold - elapsed));
    Send(vk, true);
    Sleep(350);
  }
  return 0;
}
