// The phone's call screen "\Windows\cprog.exe": an incoming call rings over whatever is in
// front, then gives the front back.
//
//   cprog.exe [-ring MILLISECONDS] [-caller "NAME"]
//
// The screen "Incoming Call" comes to the front with the caller's line ("Unknown caller" when
// no name is given) and rings for MILLISECONDS (4000 when not given, at most an hour). Back or
// the right soft key (Ignore) ends the call early. When the call ends the front goes back to
// the window that was in front when it came, if that is still there and shown, else to the
// Home screen, and the program exits 0. A command line it cannot read ends it at once with 2,
// showing nothing; 1 means the screen could not be made.
#include <windows.h>
#include <wchar.h>

#include <string>

#include "CallScreenResources.h"
#include "CommandLine.h"
#include "DisplayScale.h"
#include "device/Device.h"
#include "device/PhoneShellProtocol.h"
#include "support/Gdi.h"

namespace {

wchar_t const kCallClass[] = L"PhoneCallScreen";
DWORD const kDefaultRing = 4000;
DWORD const kLongestRing = 60 * 60 * 1000;
UINT_PTR const kRingTimer = 1;

int const kExitEnded = 0;
int const kExitNoScreen = 1;
int const kExitBadCommandLine = 2;

std::wstring LoadText(HINSTANCE instance, UINT id) {
  wchar_t text[128] = {};
  LoadStringW(instance, id, text, 128);
  return text;
}

// What the command line asks for; false when it cannot be read.
struct Ring {
  DWORD milliseconds = kDefaultRing;
  std::wstring caller;
};

bool ReadCommandLine(std::wstring const& line, Ring& ring) {
  if (shell::HasOption(line, L"-ring")) {
    std::wstring const value = shell::OptionValue(line, L"-ring");
    if (value.empty() || value.size() > 7 || value.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
    unsigned long const milliseconds = wcstoul(value.c_str(), nullptr, 10);
    if (milliseconds == 0 || milliseconds > kLongestRing) return false;
    ring.milliseconds = static_cast<DWORD>(milliseconds);
  }
  ring.caller = shell::OptionValue(line, L"-caller");
  return true;
}

// One call on the screen: the window, who was in front before it, and its texts.
class CallScreen {
 public:
  CallScreen(HINSTANCE instance, Ring const& ring)
      : instance_(instance),
        title_(LoadText(instance, IDS_CALL_TITLE)),
        caller_(ring.caller.empty() ? LoadText(instance, IDS_CALL_UNKNOWN_CALLER) : ring.caller),
        ring_(ring.milliseconds) {}

  bool Show();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnKeyDown(WPARAM vk);
  void OnCommand(WPARAM wParam);
  void EndCall();

  HINSTANCE instance_;
  std::wstring title_;
  std::wstring caller_;
  DWORD ring_;
  HWND window_ = nullptr;
  HWND before_ = nullptr;
  bool ended_ = false;
};

bool CallScreen::Show() {
  // Who has the front now gets it back when the call ends.
  before_ = GetForegroundWindow();
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kCallClass;
  if (!RegisterClassW(&wc)) return false;
  HWND window = CreateWindowExW(0, kCallClass, title_.c_str(), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance_, this);
  if (!window) return false;
  // The screen above its soft-key bar, as every page of the phone; the bar keeps it so when
  // the screen turns.
  if (!device::CreateMenuBar(window, IDR_CALL_BAR, instance_)) {
    DestroyWindow(window);
    return false;
  }
  device::InitDialogFullScreen(window);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  SetFocus(window);
  SetTimer(window, kRingTimer, ring_, nullptr);
  return true;
}

LRESULT CALLBACK CallScreen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* screen = static_cast<CallScreen*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    screen->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(screen));
  }
  auto* screen = reinterpret_cast<CallScreen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!screen) return DefWindowProcW(window, message, wParam, lParam);
  return screen->OnMessage(message, wParam, lParam);
}

LRESULT CallScreen::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_COMMAND: OnCommand(wParam); return 0;
    case WM_TIMER: EndCall(); return 0;  // the caller gave up
    case WM_CLOSE: EndCall(); return 0;
    case WM_DESTROY: PostQuitMessage(kExitEnded); return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

// The title near the top, the caller's line under it, both across the window and cut with an
// ellipsis rather than leaving it on a narrow screen.
void CallScreen::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  FillSolid(dc, client, RGB(16, 40, 24));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  int const margin = shell::Scaled(6);
  int const titleHeight = shell::Scaled(28);
  int const callerHeight = shell::Scaled(20);
  // A third of the way down where there is room, else as high as both lines fit.
  int const room = client.bottom - (titleHeight + callerHeight);
  int const top = room > 0 ? room / 3 : 0;
  UINT const format = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  {
    Font big(shell::CreateShellFont(18, FW_BOLD));
    ScopedSelect select(dc, big.Get());
    RECT title = {margin, top, client.right - margin, top + titleHeight};
    DrawTextW(dc, title_.c_str(), -1, &title, format);
  }
  Font small(shell::CreateShellFont(12, FW_NORMAL));
  ScopedSelect select(dc, small.Get());
  RECT caller = {margin, top + titleHeight, client.right - margin, top + titleHeight + callerHeight};
  DrawTextW(dc, caller_.c_str(), -1, &caller, format);
  EndPaint(window_, &ps);
}

void CallScreen::OnKeyDown(WPARAM vk) {
  if (vk == VK_ESCAPE) EndCall();  // Back
}

void CallScreen::OnCommand(WPARAM wParam) {
  if (LOWORD(wParam) == IDM_CALL_IGNORE) EndCall();
}

// The front goes back before the window goes, so that the platform does not hand it to a
// window of its own choosing first. A call that is no longer in front (the user went on to
// another window while it rang) takes nothing from the window in front as it ends.
void CallScreen::EndCall() {
  if (ended_) return;
  ended_ = true;
  KillTimer(window_, kRingTimer);
  HWND const front = GetForegroundWindow();
  bool const inFront = front == window_ || (front && GetAncestor(front, GA_ROOTOWNER) == window_);
  HWND back = before_;
  if (!back || !IsWindow(back) || !IsWindowVisible(back)) back = FindWindowW(device::kHomeScreenClass, nullptr);
  if (back && inFront) {
    SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(back);
  }
  DestroyWindow(window_);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  Ring ring;
  if (!ReadCommandLine(commandLine, ring)) return kExitBadCommandLine;
  CallScreen screen(instance, ring);
  if (!screen.Show()) return kExitNoScreen;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return kExitEnded;
}
