// The phone's messaging program "\windows\tmail.exe": shows the new message it was asked
// to write, for example with `-service "SMS" -to "123"`, above a box for the message's text.
#include <windows.h>
#include <wchar.h>

#include <string>

#include "CommandLine.h"
#include "DisplayScale.h"
#include "support/Gdi.h"

namespace {

int const kBodyId = 1;
int const kTextId = 2;

bool ClosesTheWindow(MSG const& message) {
  return message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_F2);
}

LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Activated again, the window gives the focus back to the message's text, as the phone's
    // programs do.
    case WM_SETFOCUS: SetFocus(GetDlgItem(window, kTextId)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  std::wstring const line = commandLine;
  std::wstring const service = shell::OptionValue(line, L"-service");
  std::wstring const to = shell::OptionValue(line, L"-to");
  WNDCLASSW wc = {};
  wc.lpfnWndProc = MessageProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"PhoneMessaging";
  RegisterClassW(&wc);
  std::wstring const title = to.empty() && service.empty() ? L"Messaging" : L"New " + (service.empty() ? L"Message" : service);
  int const width = GetSystemMetrics(SM_CXSCREEN);
  int const height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_POPUP | WS_CAPTION, 0, 0, width, height,
                                nullptr, nullptr, instance, nullptr);
  // The address above the box for the text, both across the window's width and sized to the
  // screen's scale.
  std::wstring const text = L"To: " + to + L"\r\n\r\n(the message)";
  int const margin = shell::Scaled(6);
  int const inner = width - 2 * margin;
  HWND body = CreateWindowExW(0, L"Static", text.c_str(), WS_CHILD | WS_VISIBLE, margin,
                              margin, inner, shell::Scaled(80), window, reinterpret_cast<HMENU>(kBodyId), instance,
                              nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                              margin, shell::Scaled(90), inner, shell::Scaled(22), window,
                              reinterpret_cast<HMENU>(kTextId), instance, nullptr);
  Font font(shell::CreateShellFont(11, FW_NORMAL));
  for (HWND control : {body, edit}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), 0);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(edit);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (ClosesTheWindow(message)) {  // Back, wherever the focus is
      DestroyWindow(window);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
