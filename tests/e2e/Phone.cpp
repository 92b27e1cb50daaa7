/*
 * Drives programs on a phone desktop from outside, as a user would: it starts them, sends key
 * strokes and reads what their windows show. The usual pattern is to send input, poll with
 * WaitUntil until the expected state can be seen, and return an assertion that tells what was
 * there instead. Keys go to whatever window is in front, so the right one has to be up first. Menu
 * walks compare properties of the bar with a path worked out from the program's resources, and
 * list and tree contents come through memory allocated in the other process. The PhoneTest fixture
 * looks for left-over programs around a test.
 */
#include "Phone.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "device/Device.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

namespace phone {

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Asks the display for `width` x `height`, as the phone does when its keyboard slides out, and
// waits until the screen has that size.
::testing::AssertionResult TurnScreen(int width, int height, bool reset) {
  DEVMODEW mode = {};
  mode.dmSize = sizeof(mode);
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  // Only the fields flagged here count, so colour depth and refresh rate are left out of the
  // request.
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  // Without CDS_RESET a request for the mode already in use may change nothing; with it the mode
  // is set again even then. No flag asks for the mode to be stored, so the change is a temporary
  // one.
  LONG const result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, reset ? CDS_RESET : 0, nullptr);
  if (result != DISP_CHANGE_SUCCESSFUL) return ::testing::AssertionFailure() << "the display refused it: " << result;
  if (WaitUntil([&] { return ScreenWidth() == width && ScreenHeight() == height; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen is " << ScreenWidth() << "x" << ScreenHeight();
}

// Scales a size given for 96 dots per inch to the screen's own density and cuts off the fraction:
// at 120 dpi, 10 gives 12, and 15 gives 18 (18.75 before the cut).
int ScaledSize(int pixels) {
  HDC screen = GetDC(nullptr);
  int const dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<int>(pixels * (dpi / 96.0));
}

// Ends in a backslash, and callers append a file name directly, so the backslash has to stay.
std::wstring ProgramFolder() { return L"P:\\Program Files\\Popdeck\\"; }
std::wstring ProgramPath() { return ProgramFolder() + L"popdeck.exe"; }

Program::~Program() {
  // Stop needs the process handle, so it comes before the handles are closed. A program therefore
  // does not outlive the Program object that started it last.
  Stop();
  if (process_.hProcess) CloseHandle(process_.hProcess);
  if (process_.hThread) CloseHandle(process_.hThread);
}

bool Program::Start(wchar_t const* arguments) { return StartProgram(ProgramPath(), arguments); }

bool Program::StartProgram(std::wstring const& path, wchar_t const* arguments) {
  // The path is quoted because it may hold spaces, as "Program Files" does. No application name is
  // passed to CreateProcessW, which then takes the program from the first token of this line.
  std::wstring commandLine = L"\"" + path + L"\"";
  if (arguments && *arguments) commandLine += std::wstring(L" ") + arguments;
  // CreateProcessW may write into its command line, so it gets a writable, terminated copy instead
  // of the string itself.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  // A program started again lets go of the handles of its last start.
  if (process_.hProcess) CloseHandle(process_.hProcess);
  if (process_.hThread) CloseHandle(process_.hThread);
  // Cleared so that a failed start leaves null handles: Running then says false and WaitForExit
  // does not wait on a closed handle. Closing the handles does not end the earlier process.
  process_ = {};
  // The working folder is the program folder for whatever is started, also for a program that
  // lives elsewhere, such as the call screen.
  std::wstring const folder = ProgramFolder();
  // Wine now and then refuses a start with an internal error (1359) right after processes were
  // killed; that is the emulator's, not the program's, and a second start is made. Each refusal
  // is said at once, so that the log keeps its reason.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                       &process_))
      return true;
    DWORD const error = GetLastError();
    std::fprintf(stderr, "cannot start %s: error %lu\n", std::string(commandLine.begin(), commandLine.end()).c_str(),
                 error);
    // Any other error is final at once. An internal error is tried again after 100 ms, up to three
    // attempts in all.
    if (error != ERROR_INTERNAL_ERROR) return false;
    Sleep(100);
  }
  return false;
}

DWORD Program::WaitForExit(DWORD milliseconds) {
  // STILL_ACTIVE stands for "no exit code to give": nothing was started, or the time ran out. A
  // caller that compares the result with an exit code needs to test for it first, as WaitForEnd
  // does.
  if (!process_.hProcess) return STILL_ACTIVE;
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

void Program::Stop() {
  if (Running()) {
    // The exit code 1 keeps a stopped program apart from one that ended by itself with 0.
    // Termination is asynchronous, hence the wait, after which the process no longer shows up as
    // running.
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
}

bool Program::Running() const {
  // A wait of zero milliseconds is a plain query: the handle is signalled once the process has
  // ended, so a timeout means it still runs.
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND FindCallScreen() { return FindWindowW(L"PhoneCallScreen", L"Incoming Call"); }

::testing::AssertionResult Call::Ring(DWORD milliseconds, HWND* over) {
  std::wstring const arguments = L"-ring " + std::to_wstring(milliseconds);
  if (!program_.StartProgram(L"P:\\Windows\\cprog.exe", arguments.c_str()))
    return ::testing::AssertionFailure() << "the call screen did not start";
  // Being visible is not enough: the call has to take the foreground as well, because keys sent
  // afterwards go to the window in front.
  bool const inFront = WaitUntil([&] {
    screen_ = FindCallScreen();
    HWND const front = GetForegroundWindow();
    bool const up = screen_ && IsWindowVisible(screen_);
    // While the call screen is visible but not yet in front, the window that covers it is recorded
    // for the caller. `over` keeps the last such window, and stays untouched when the call was in
    // front as soon as it was seen, so the caller should set it beforehand.
    if (up && front != screen_ && over) *over = front;
    return up && front == screen_;
  });
  if (!inFront) return ::testing::AssertionFailure() << "the call screen is not in front; " << PhoneState();
  // A window can be in front before its thread handles messages; an answer here shows that the
  // thread has reached that point.
  if (!RoundTrip(screen_)) return ::testing::AssertionFailure() << "the call screen does not answer";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Call::WaitForEnd(DWORD milliseconds) {
  DWORD const code = program_.WaitForExit(milliseconds);
  if (code == STILL_ACTIVE) return ::testing::AssertionFailure() << "the call has not ended; " << PhoneState();
  if (code != 0) return ::testing::AssertionFailure() << "the call screen exited with " << code;
  return ::testing::AssertionSuccess();
}

namespace {

// The names by which programs left over from a test are found and ended. A program that tests
// start under another name goes unnoticed by PhoneTest until it is added here.
wchar_t const* const kOurPrograms[] = {L"popdeck.exe", L"phoneshell.exe", L"tmail.exe", L"cprog.exe"};

bool IsOurs(wchar_t const* fileName) {
  for (wchar_t const* ours : kOurPrograms)
    if (_wcsicmp(ours, fileName) == 0) return true;
  return false;
}

// Calls `visit` with each running process's identifier and file name.
void ForEachProcess(std::function<void(DWORD, wchar_t const*)> const& visit) {
  // The list is a snapshot: a process started during the walk is not visited, and one that is
  // visited may have ended already.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is set. The same entry is filled again for the next
  // process, so a visitor that wants to keep the name has to copy it, as OurRunningPrograms does.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    visit(entry.th32ProcessID, entry.szExeFile);
  CloseHandle(snapshot);
}

// Joins the names with ", " for a failure message. Each wide character is cut down to a char,
// which reads well for plain ASCII names.
std::string Names(std::vector<std::wstring> const& names) {
  std::string text;
  for (auto const& name : names) text += (text.empty() ? "" : ", ") + std::string(name.begin(), name.end());
  return text;
}

void EndOurPrograms() {
  for (wchar_t const* name : kOurPrograms) EndProgram(name);
}

}  // namespace

// Holds one name per process, so a program that runs twice is listed twice.
std::vector<std::wstring> OurRunningPrograms() {
  std::vector<std::wstring> names;
  ForEachProcess([&](DWORD, wchar_t const* name) {
    if (IsOurs(name)) names.emplace_back(name);
  });
  return names;
}

// Ends all processes of that file name, whatever their folder and whoever started them; case does
// not matter. A process that cannot be opened is passed over without a word.
void EndProgram(wchar_t const* fileName) {
  ForEachProcess([&](DWORD id, wchar_t const* name) {
    if (_wcsicmp(name, fileName) != 0) return;
    // SYNCHRONIZE is asked for besides the right to terminate because the wait below needs it.
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  });
}

PhoneTest::PhoneTest() {
  auto const left = OurRunningPrograms();
  if (left.empty()) return;
  // The failure is recorded without leaving the constructor, so the left-over programs are still
  // ended and the test starts without them.
  ADD_FAILURE() << "still running when the test started: " << Names(left);
  EndOurPrograms();
}

PhoneTest::~PhoneTest() {
  // A program that was asked to end may take a moment to do so.
  if (!WaitUntil([] { return OurRunningPrograms().empty(); }, 5000)) {
    // By now the members of a derived fixture are destroyed, and a Program among them has stopped
    // its process. What is still listed after five seconds was left by something else, or did not
    // end.
    ADD_FAILURE() << "left running by the test: " << Names(OurRunningPrograms());
    EndOurPrograms();
  }
  // The program on the test phone runs on the guard heap, which stops it at a read or write
  // past a block or after its delete and leaves its report beside the program.
  std::wstring const report = GuardHeapReportPath();
  // A missing report reads as no bytes, the same as an empty one, and that is the normal case.
  std::vector<std::uint8_t> const text = ReadFileBytes(report);
  if (text.empty()) return;
  ADD_FAILURE() << "the guard heap stopped the program (tools/guard-symbols reads this):\n"
                << std::string(text.begin(), text.end());
  // Deleted so that the next test does not report the same stop again.
  DeleteFileW(report.c_str());
}

std::wstring GuardHeapReportPath() { return ProgramFolder() + L"guard-heap-report.txt"; }

// Polls about every 20 ms. The condition is tested before the clock, so it runs at least once even
// with a limit of 0, and a slow condition can carry the wait past the limit.
bool WaitUntil(std::function<bool()> const& condition, DWORD milliseconds) {
  DWORD const start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(20);
  }
}

// WM_NULL asks nothing of the window, so a reply shows just that its thread is handling messages.
// The timeout of five seconds keeps a hung program from hanging the test as well.
bool RoundTrip(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
}

HWND FindEditor() { return FindWindowW(L"Dialog", L"Popdeck"); }

HWND FindOwnedWindow(HWND owner, wchar_t const* className) {
  HWND window = nullptr;
  // With a null parent the search runs over top-level windows, and passing the last hit continues
  // after it. Several windows may share the class, so the owner decides.
  while ((window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
    if (GetWindow(window, GW_OWNER) == owner) return window;
  }
  return nullptr;
}

// GetFocus knows just the calling thread's windows, so the focus is asked of the thread that owns
// the foreground window. Null means that nothing is in front, that the query failed, or that no
// control has the focus; callers poll because this happens while windows change.
HWND FocusedWindow() {
  HWND front = GetForegroundWindow();
  if (!front) return nullptr;
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace phone

namespace phone {

namespace {

// Sends one half of a key stroke. A second "down" without an "up" between them counts as a repeat,
// which HoldKey relies on.
void SendKey(WORD vk, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

// The text of a window of another process (GetWindowText reads only its caption).
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) return L"";
  // One place more than the length, for the terminator that WM_GETTEXT writes. The string is then
  // cut to the count really copied, since the text may have changed between the two messages; a
  // timeout leaves that count at 0 and gives an empty string.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 5000, &copied);
  text.resize(copied);
  return text;
}

std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

}  // namespace

void PressKey(WORD vk, DWORD holdMilliseconds) {
  SendKey(vk, false);
  Sleep(holdMilliseconds);
  SendKey(vk, true);
}

void PressKeys(WORD vk, int times) {
  for (int i = 0; i < times; ++i) PressKey(vk);
}

::testing::AssertionResult TypeText(wchar_t const* text, wchar_t const* shown) {
  // Kept from before the typing, so the result is read from the control that had the focus at the
  // start even if the focus moves on meanwhile.
  HWND const control = FocusedWindow();
  if (!control) return ::testing::AssertionFailure() << "no control has the focus";
  for (wchar_t const* c = text; *c; ++c) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the text does not
    // depend on the keyboard layout.
    input[0].ki.wScan = input[1].ki.wScan = *c;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
  // The whole text of the control is compared, not just what was added. A control that already
  // holds text, or that alters what is typed, needs `shown`: typing "b" after an "a" calls for
  // "ab".
  std::wstring const expected = shown ? shown : text;
  if (WaitUntil([&] { return WindowText(control) == expected; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the focused control shows \"" << Narrow(WindowText(control))
                                       << "\", not \"" << Narrow(expected) << "\"";
}

HWND FindTitled(wchar_t const* title) { return FindWindowW(nullptr, title); }

::testing::AssertionResult WaitForDialog(wchar_t const* title, DWORD milliseconds) {
  bool const ready = WaitUntil([&] {
    HWND window = FindTitled(title);
    if (!window || !IsWindowVisible(window) || GetForegroundWindow() != window) return false;
    // A dialog may be in front before its control has the focus, and keys sent then would be lost
    // on it. So the focus has to be on the dialog or on a window inside it; a null focus does not
    // pass.
    HWND focus = FocusedWindow();
    return focus == window || IsChild(window, focus);
  }, milliseconds);
  if (ready) return ::testing::AssertionSuccess();
  // The state is read afresh for the message, so it may differ slightly from what the last poll
  // saw.
  HWND const window = FindTitled(title);
  HWND const front = GetForegroundWindow();
  auto failure = ::testing::AssertionFailure() << "\"" << Narrow(title) << "\" is not in front with the focus: ";
  if (!window) return failure << "there is no such window; in front: \"" << Narrow(front ? WindowText(front) : L"") << "\"";
  return failure << (IsWindowVisible(window) ? "visible" : "hidden") << ", "
                 << (front == window ? "in front" : "not in front") << ", focus on control "
                 << GetDlgCtrlID(FocusedWindow());
}

// "#32768" is the window class that Windows gives to popup menus. A menu window may exist while
// hidden, so visibility is tested too.
HWND OpenPopup() {
  HWND popup = FindWindowW(L"#32768", nullptr);
  return popup && IsWindowVisible(popup) ? popup : nullptr;
}

namespace {

std::string Describe(HWND window) {
  if (!window) return "none";
  wchar_t kind[128] = {};
  GetClassNameW(window, kind, 128);
  return "\"" + Narrow(WindowText(window)) + "\" (" + Narrow(kind) + (IsWindowVisible(window) ? ")" : ", hidden)");
}

}  // namespace

// One line for failure messages: the front window, the owners of the two soft keys and the number
// of visible popups, which together show who would get the next key.
std::string PhoneState() {
  return "in front: " + Describe(GetForegroundWindow()) + "; left soft key held by " +
         Describe(device::HotKeyOwner(VK_F1)) + ", right by " + Describe(device::HotKeyOwner(VK_F2)) +
         "; popups on the screen: " + std::to_string(VisiblePopups());
}

::testing::AssertionResult WaitForPopup(DWORD milliseconds) {
  if (WaitUntil([] { return OpenPopup() != nullptr; }, milliseconds)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no popup menu; " << PhoneState();
}

int VisiblePopups() {
  int count = 0;
  for (HWND popup = nullptr; (popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr;)
    count += IsWindowVisible(popup) ? 1 : 0;
  return count;
}

namespace {

// A visible popup menu window of the thread `thread`, or null.
HWND VisiblePopupOf(DWORD thread) {
  for (HWND popup = nullptr; (popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr;)
    if (IsWindowVisible(popup) && GetWindowThreadProcessId(popup, nullptr) == thread) return popup;
  return nullptr;
}

// One menu on the way to a command: what the bar reports for each entry that the arrow keys
// stop at (separators are passed over), and which of them leads on.
struct Level {
  std::vector<UINT_PTR> entries;  // an entry's command, or its position for a submenu
  // Index into `entries`, not a menu position: separators are left out there, so the two can
  // differ.
  std::size_t target = 0;
};

// The menus from a drop-down down to `command`, innermost last; empty when it is not there.
bool FindCommand(HMENU menu, UINT command, std::vector<Level>& path) {
  Level level;
  std::vector<HMENU> submenus;
  // `entries` and `submenus` grow together and share their indexes. Grayed entries are kept, as
  // the arrow keys stop at them too.
  for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR)) continue;
    level.entries.push_back(info.hSubMenu ? static_cast<UINT_PTR>(i) : info.wID);
    submenus.push_back(info.hSubMenu);
  }
  // Searches depth first; the level is pushed before the descent and popped when that branch
  // fails. Take a menu of command 100, a separator and a submenu with 200 and 201. Looking for
  // 201, the outer entries are {100, 2}, since the submenu stands at position 2, with target 1;
  // the inner ones are {200, 201}, also with target 1.
  for (std::size_t i = 0; i < level.entries.size(); ++i) {
    level.target = i;
    path.push_back(level);
    if (submenus[i] ? FindCommand(submenus[i], command, path) : level.entries[i] == command) return true;
    path.pop_back();
  }
  return false;
}

std::vector<Level> CommandPath(WORD softKey, UINT menuResource, UINT command) {
  std::vector<Level> path;
  // Loaded as data, the program's resources can be read without running its code. The path holds
  // plain numbers, so it stays valid after the menu and the module are released.
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!program) return path;
  if (HMENU menu = LoadMenuW(program, MAKEINTRESOURCEW(menuResource))) {
    // The menu resource has the left soft key's drop-down (F1) first and the right one's second;
    // any key but F1 picks the second.
    if (HMENU dropDown = GetSubMenu(menu, softKey == VK_F1 ? 0 : 1)) FindCommand(dropDown, command, path);
    DestroyMenu(menu);
  }
  FreeLibrary(program);
  return path;
}

// The entry the bar reports highlighted in its open drop-down, or none.
std::optional<UINT_PTR> Highlighted(HWND bar) {
  auto const value = reinterpret_cast<UINT_PTR>(GetPropW(bar, L"PhoneMenuSelection"));
  if (value == 0) return std::nullopt;
  // The property holds the entry plus one, because GetPropW gives 0 for a missing property. Entry
  // 0, a submenu in the first position, is thus stored as 1 and told apart from "nothing
  // highlighted".
  return value - 1;
}

}  // namespace

::testing::AssertionResult OpenSoftKeyMenu(WORD softKey) {
  HWND const front = GetForegroundWindow();
  if (!front) return ::testing::AssertionFailure() << "no window in front";
  // Taken before the key goes out. The drop-down is then looked for in this thread, so a popup of
  // another program is not mistaken for it.
  DWORD const thread = GetWindowThreadProcessId(front, nullptr);
  PressKey(softKey);
  if (WaitUntil([&] { return VisiblePopupOf(thread) != nullptr; }, 10000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the soft key's drop-down did not open over \"" << Narrow(WindowText(front))
                                       << "\"";
}

namespace {

// The highlighted entry as the bar reports it: its text and state, once both are there.
std::optional<std::wstring> HighlightedEntry(HWND bar) {
  auto const atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(bar, device::kMenuBarSelectionText)));
  auto const state = reinterpret_cast<UINT_PTR>(GetPropW(bar, device::kMenuBarSelectionState));
  wchar_t text[256] = {};
  // The text is passed as a global atom, which other processes can read. The state is stored plus
  // one like the selection, so 0 means not yet set; hence the `state - 1` before the flag is
  // tested.
  if (!atom || !state || !GlobalGetAtomNameW(atom, text, 256)) return std::nullopt;
  return std::wstring(text) + (((state - 1) & MF_GRAYED) ? L" (grayed)" : L"");
}

}  // namespace

::testing::AssertionResult ReadSoftKeyEntries(WORD softKey, int count, std::vector<std::wstring>& entries) {
  entries.clear();
  HWND const front = GetForegroundWindow();
  HWND const bar = FindOwnedWindow(front, L"PhoneMenuBar");
  if (!bar) return ::testing::AssertionFailure() << "the window in front has no soft-key bar";
  DWORD const thread = GetWindowThreadProcessId(front, nullptr);
  // The drop-down has to open with nothing highlighted, so that the first Down lands on the first
  // entry. A failure further on returns with the menu still open.
  if (auto opened = OpenSoftKeyMenu(softKey); !opened) return opened;
  std::optional<UINT_PTR> last;
  for (int i = 0; i < count; ++i) {
    PressKey(VK_DOWN);
    std::optional<std::wstring> entry;
    // A poll counts when the highlight has moved on from the last entry and text and state are
    // there. The highlight is read again at the end: if it changed meanwhile, the text might
    // belong to another entry, so the poll is repeated. As a step must change the highlight,
    // `count` should not ask a one-entry menu for two.
    if (!WaitUntil([&] {
          std::optional<UINT_PTR> const now = Highlighted(bar);
          entry = HighlightedEntry(bar);
          return now && now != last && entry && Highlighted(bar) == now;
        }))
      return ::testing::AssertionFailure() << "Down did not highlight entry " << i + 1;
    last = Highlighted(bar);
    entries.push_back(*entry);
  }
  PressKey(VK_ESCAPE);
  if (WaitUntil([&] { return VisiblePopupOf(thread) == nullptr; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Back did not close the drop-down";
}

::testing::AssertionResult ChooseCommand(WORD softKey, UINT menuResource, UINT command) {
  // The path is found before any key is pressed, so an unknown command fails without opening a
  // menu.
  std::vector<Level> const path = CommandPath(softKey, menuResource, command);
  if (path.empty()) return ::testing::AssertionFailure() << "command " << command << " is not in menu " << menuResource;
  HWND const front = GetForegroundWindow();
  HWND const bar = FindOwnedWindow(front, L"PhoneMenuBar");
  if (!bar) return ::testing::AssertionFailure() << "the window in front has no soft-key bar";
  DWORD const thread = GetWindowThreadProcessId(front, nullptr);
  if (auto opened = OpenSoftKeyMenu(softKey); !opened) return opened;
  // Each key waits until the highlight is where it takes it: nothing is highlighted in a
  // drop-down that has just opened, and a submenu opens on its first entry.
  auto highlightReaches = [&](UINT_PTR entry, char const* key) -> ::testing::AssertionResult {
    if (WaitUntil([&] { return Highlighted(bar) == entry; }, 10000)) return ::testing::AssertionSuccess();
    std::optional<UINT_PTR> const now = Highlighted(bar);
    return ::testing::AssertionFailure() << key << " did not highlight entry " << entry << "; highlighted: "
                                         << (now ? std::to_string(*now) : std::string("nothing"));
  };
  // For the path {100, 2}, {200, 201} with target 1 in both, the keys are Down to 100, Down to 2,
  // Right to 200, Down to 201, and then Return.
  for (std::size_t level = 0; level < path.size(); ++level) {
    Level const& menu = path[level];
    std::size_t next = 0;
    if (level > 0) {
      PressKey(VK_RIGHT);
      if (auto reached = highlightReaches(menu.entries[0], "Right"); !reached) return reached;
      // Right has already highlighted the submenu's first entry, so Down starts from the second.
      // With target 0 the loop below does not run at all.
      next = 1;
    }
    for (; next <= menu.target; ++next) {
      PressKey(VK_DOWN);
      if (auto reached = highlightReaches(menu.entries[next], "Down"); !reached) return reached;
    }
  }
  PressKey(VK_RETURN);
  // Waits for the drop-down to close, not for what the command does; the caller has to wait for
  // that effect itself.
  if (WaitUntil([&] { return VisiblePopupOf(thread) == nullptr; }, 10000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the drop-down stayed open";
}

namespace {

// Memory in another process, for the list view messages that carry a pointer.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, SIZE_T size) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    // Either step may fail and leave its member null. Write and Read then return false, so callers
    // check the first Write instead of the construction.
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    // Size 0 goes with MEM_RELEASE, which frees the whole allocation. The process handle is needed
    // for that, so it is closed last.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(RemoteBuffer const&) = delete;
  RemoteBuffer& operator=(RemoteBuffer const&) = delete;

  char* Address() const { return static_cast<char*>(address_); }
  bool Write(void const* data, SIZE_T size, SIZE_T offset = 0) const {
    return address_ && WriteProcessMemory(process_, Address() + offset, data, size, nullptr);
  }
  bool Read(void* data, SIZE_T size, SIZE_T offset = 0) const {
    return address_ && ReadProcessMemory(process_, Address() + offset, data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

}  // namespace

::testing::AssertionResult PickerKeys::Press(WORD vk, std::function<bool()> const& effect, char const* what) {
  // Keeps at least 150 ms between the last effect seen and the next key: 60 ms after an effect it
  // sleeps 90 more. The time is noted after the wait, whether the effect came or not.
  DWORD const gap = 150;
  DWORD const since = GetTickCount() - lastEffect_;
  if (since < gap) Sleep(gap - since);
  PressKey(vk);
  bool const seen = WaitUntil(effect);
  lastEffect_ = GetTickCount();
  if (seen) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no " << what;
}

bool CloseProgramOf(HWND window, DWORD milliseconds) {
  DWORD id = 0;
  // A null window, or one that no longer exists, counts as closed.
  if (!window || !GetWindowThreadProcessId(window, &id)) return true;
  // Opened before WM_CLOSE is posted: the handle stays valid after the process ends, while an id
  // looked up later might be gone. The message is posted rather than sent, so a program that takes
  // long to close does not block the caller here.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  PostMessageW(window, WM_CLOSE, 0, 0);
  bool const ended = process && WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
  if (process) CloseHandle(process);
  return ended;
}

std::wstring ListRowText(HWND list, int row) {
  int const capacity = 260;
  // One block holds the item structure and the text behind it. The list view reads both in its own
  // process, so pszText below is an address over there and must not be followed here. Both
  // processes need the same structure layout.
  RemoteBuffer remote(list, sizeof(LVITEMW) + capacity * sizeof(wchar_t));
  LVITEMW item = {};
  item.cchTextMax = capacity;
  item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
  if (!remote.Write(&item, sizeof(item))) return L"";
  auto const length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
  std::wstring text(capacity, L'\0');
  // The message returns the length of the text, so the padding is cut off by it. An empty row and
  // a failure both give an empty string. The capacity counts the terminator, so at most 259
  // characters come back.
  if (length <= 0 || !remote.Read(text.data(), capacity * sizeof(wchar_t), sizeof(LVITEMW))) return L"";
  text.resize(static_cast<std::size_t>(length));
  return text;
}

RECT ListRowRect(HWND list, int row) {
  RECT rect = {};
  RemoteBuffer remote(list, sizeof(RECT));
  RECT query = {};
  // LVM_GETITEMRECT takes its input in the same rectangle it fills: `left` says which part of the
  // row is wanted.
  query.left = LVIR_BOUNDS;
  if (!remote.Write(&query, sizeof(query))) return rect;
  if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()))) return rect;
  if (!remote.Read(&rect, sizeof(rect), 0)) return {};
  // The list view answers in its own client coordinates; these two points are turned into screen
  // coordinates, which ScreenPixels expects. On failure the rectangle is empty.
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::vector<std::uint32_t> ScreenPixels(RECT const& area) {
  int const width = area.right - area.left;
  int const height = area.bottom - area.top;
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  HDC const screen = GetDC(nullptr);
  HDC const memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from top to bottom. With 32 bits a pixel there is no
  // padding between them, so the pixel at (x, y) of the area is at index y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP const bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ const old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // GDI may batch its drawing; the flush makes sure the copy has been done before the bits are
    // read directly.
    GdiFlush();
    auto const* words = static_cast<std::uint32_t const*>(bits);
    pixels.assign(words, words + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A bitmap cannot be deleted while it is selected, so the old one goes back first. The pixels
    // were copied out before, as `bits` ends with the bitmap.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool SaveScreen(std::wstring const& path) {
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  std::vector<std::uint32_t> const pixels = ScreenPixels(screen);
  if (pixels.empty()) return false;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = screen.right;
  // Negative again, to match the order of the rows that ScreenPixels returns; a positive height
  // would show the picture upside down.
  header.biHeight = -screen.bottom;
  header.biPlanes = 1;
  header.biBitCount = 32;
  DWORD const size = static_cast<DWORD>(pixels.size() * 4);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(header);
  // The two headers take 14 and 40 bytes, so the pixels start at 54. A screen of 240x320 has
  // 307200 bytes of pixels and makes a file of 307254.
  file.bfSize = file.bfOffBits + size;
  std::string bytes(reinterpret_cast<char const*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<char const*>(&header), sizeof(header));
  bytes.append(reinterpret_cast<char const*>(pixels.data()), size);
  return static_cast<bool>(WriteWholeFile(path, bytes));
}

std::wstring TestFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // Keeps the last separator, so a file name can be appended directly.
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  int const capacity = 260;
  RemoteBuffer remote(tree, sizeof(TVITEMW) + capacity * sizeof(wchar_t));
  TVITEMW query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.cchTextMax = capacity;
  query.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(TVITEMW));
  if (!remote.Write(&query, sizeof(query))) return L"";
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address()))) return L"";
  std::wstring text(capacity, L'\0');
  if (!remote.Read(text.data(), capacity * sizeof(wchar_t), sizeof(TVITEMW))) return L"";
  // TVM_GETITEMW says just whether it worked, not how long the text is, so the length is found
  // from the terminator, within the buffer.
  text.resize(wcsnlen(text.c_str(), capacity));
  return text;
}

int TreeItemImage(HWND tree, HTREEITEM item) {
  RemoteBuffer remote(tree, sizeof(TVITEMW));
  TVITEMW query = {};
  query.mask = TVIF_IMAGE;
  query.hItem = item;
  // Starts at -1, which is also what each failure returns.
  query.iImage = -1;
  if (!remote.Write(&query, sizeof(query))) return -1;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address()))) return -1;
  if (!remote.Read(&query, sizeof(query))) return -1;
  return query.iImage;
}

namespace {

HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Writes an item and all below it as text, depth first: A with the children B and C, where C has
// the child D, gives "A(B,C(D))". An item without children gets no brackets. Captions are not
// escaped, so one with a comma or bracket reads like structure.
std::wstring TreeItemShape(HWND tree, HTREEITEM item) {
  std::wstring shape = TreeItemText(tree, item);
  HTREEITEM child = NextTreeItem(tree, item, TVGN_CHILD);
  if (!child) return shape;
  shape += L"(";
  for (bool first = true; child; child = NextTreeItem(tree, child, TVGN_NEXT), first = false)
    shape += (first ? L"" : L",") + TreeItemShape(tree, child);
  return shape + L")";
}

}  // namespace

std::vector<std::wstring> TreeShapes(HWND tree) {
  std::vector<std::wstring> shapes;
  for (HTREEITEM root = NextTreeItem(tree, nullptr, TVGN_ROOT); root; root = NextTreeItem(tree, root, TVGN_NEXT))
    shapes.push_back(TreeItemShape(tree, root));
  return shapes;
}

int SelectedListRow(HWND list) {
  // Starting from -1 searches from the first row, so with several rows selected this is the
  // topmost; -1 comes back when none is.
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<std::uint8_t> ReadFileBytes(std::wstring const& path) {
  std::vector<std::uint8_t> bytes;
  // Other readers are tolerated, and so is deletion of the file while it is open here. If another
  // process holds it open for writing the open fails, and the result is empty, as for a missing
  // file.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  // Cut to what was really read, so a failed or short read leaves no zero bytes at the end.
  bytes.resize(got);
  return bytes;
}

std::wstring MessageText(HWND box) {
  for (HWND label = nullptr; (label = FindWindowExW(box, label, L"Static", nullptr)) != nullptr;) {
    wchar_t text[512] = {};
    SendMessageW(label, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    // Labels without text, as one that shows an icon may be, are passed over, and the first one
    // with text wins.
    if (text[0]) return text;
  }
  return L"";
}

::testing::AssertionResult OpenBatchManager(HWND editor, HWND& manager) {
  // Posted, because a sent message would return only when the editor had finished handling the
  // command, and the dialog has to be waited for meanwhile.
  PostMessageW(editor, WM_COMMAND, IDM_BATCH_EDITOR, 0);
  if (auto shown = WaitForDialog(L"Batch Command"); !shown) return shown;
  manager = FindTitled(L"Batch Command");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenNewBatch(HWND manager, HWND& batch) {
  if (auto chosen = ChooseCommand(VK_F2, IDR_BATCH_MANAGER_MENU, IDM_BATCH_NEW); !chosen) return chosen;
  if (!WaitUntil([&] {
        // The name field tells the batch editor from other windows that may come to the front, and
        // the focus has to be set before keys can be typed into it.
        HWND front = GetForegroundWindow();
        return front && front != manager && GetDlgItem(front, IDC_NAME) != nullptr && FocusedWindow() != nullptr;
      }))
    return ::testing::AssertionFailure() << "no new batch editor in front";
  batch = GetForegroundWindow();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SelectListRow(HWND list, wchar_t const* text) {
  int row = -1;
  if (!WaitUntil([&] {
        // Polled, since the rows may still be filling. The loop does not stop at a match, so of
        // several rows with the same text the last one is taken.
        for (int i = 0, count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < count; ++i)
          if (ListRowText(list, i) == text) row = i;
        return row >= 0;
      }))
    return ::testing::AssertionFailure() << "no row shows " << Narrow(text);
  // The list is not given the focus here: it must have it already, or get it by itself, because
  // the arrow keys go to the focused control.
  if (!WaitUntil([&] { return FocusedWindow() == list && SelectedListRow(list) >= 0; }))
    return ::testing::AssertionFailure() << "the list has no selection";
  while (SelectedListRow(list) != row) {
    int const from = SelectedListRow(list);
    // One row at a time, each step confirmed before the next key. From row 1 to row 4 that makes
    // three times Down, and from 4 to 1 three times Up.
    int const step = from < row ? 1 : -1;
    PressKey(step > 0 ? VK_DOWN : VK_UP);
    if (!WaitUntil([&] { return SelectedListRow(list) == from + step; }))
      return ::testing::AssertionFailure() << "the selection does not move";
  }
  return ::testing::AssertionSuccess();
}

std::vector<menufile::MenuFileNode> MenuFileRecords(wchar_t const* name) {
  std::wstring const path = ProgramFolder() + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  // Just the bytes really read are parsed. A file that cannot be opened gives an empty list.
  return menufile::ParseMenuFile(bytes.data(), got).nodes;
}

std::wstring MenuFileShape(wchar_t const* name) {
  std::vector<menufile::MenuFileNode> const nodes = MenuFileRecords(name);
  std::vector<std::wstring> shapes(nodes.size());
  // Goes from the last node to the first. Children stand after their parent in the list, so their
  // shapes are finished when the parent puts them together; the inner loop runs forwards and keeps
  // their order. With parents 0, 0 and 2 for nodes 1 to 3, captions A to D give "A(B,C(D))".
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    auto const& caption = nodes[i].record.caption;
    std::wstring children;
    for (std::size_t j = i + 1; j < nodes.size(); ++j) {
      if (nodes[j].parent == i) children += (children.empty() ? L"" : L",") + shapes[j];
    }
    shapes[i] = std::wstring(caption.begin(), caption.end()) + (children.empty() ? L"" : L"(" + children + L")");
  }
  // Node 0 is the root and holds the shapes of all below it; a file without nodes gives an empty
  // string.
  return shapes.empty() ? L"" : shapes[0];
}

void ResetMenuFiles() {
  for (wchar_t const* name : {L"default.menu", L"left.menu", L"default.menu.bak", L"left.menu.bak", L"usage.dat"})
    DeleteFileW((ProgramFolder() + name).c_str());
  // The earlier menus kept beside them go too.
  std::wstring const earlier = ProgramFolder() + L"Earlier\\";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((earlier + L"*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // Folders, among them "." and "..", are left alone.
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((earlier + entry.cFileName).c_str());
    } while (FindNextFileW(search, &entry));
    // The search is closed before the folder is removed, as an open search can keep it in use.
    // RemoveDirectoryW takes an empty folder only, so one that still holds something stays.
    FindClose(search);
  }
  RemoveDirectoryW(earlier.c_str());
}

}  // namespace phone

namespace phone {

::testing::AssertionResult WriteWholeFile(std::wstring const& path, std::string const& bytes) {
  // An existing file is replaced, and nobody else can open it until it is closed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return ::testing::AssertionFailure() << "cannot create " << Narrow(path) << ": error " << GetLastError();
  DWORD written = 0;
  BOOL const wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure too. The file is not removed then, so part of the content
  // may be left.
  if (wrote && written == bytes.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot write " << Narrow(path);
}

::testing::AssertionResult WriteMenuFile(wchar_t const* name, std::vector<std::uint8_t> const& bytes) {
  return WriteWholeFile(ProgramFolder() + name, std::string(bytes.begin(), bytes.end()));
}

::testing::AssertionResult SetSetting(wchar_t const* name, DWORD value) {
  LSTATUS const status =
      RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, REG_DWORD, &value, sizeof(value));
  if (status == ERROR_SUCCESS) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot set " << Narrow(name) << ": error " << status;
}

::testing::AssertionResult SetTextSetting(wchar_t const* name, std::wstring const& value) {
  LSTATUS const status = RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, REG_SZ, value.c_str(),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  if (status == ERROR_SUCCESS) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot set " << Narrow(name) << ": error " << status;
}

void ClearSettings() {
  // The results are not looked at, because a key that does not exist yet is as good as a deleted
  // one.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  // The shell's own entries, as a new phone has them (the shell writes them when it starts).
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart");
}

::testing::AssertionResult HoldRightSoftKeySettings(DWORD delay) {
  // Old values are cleared first, so settings not named below are absent instead of left from an
  // earlier test. The first value that cannot be set ends the loop, with those before it already
  // written.
  ClearSettings();
  for (auto const& [name, value] : {std::pair<wchar_t const*, DWORD>{L"Enabled", 1}, {L"Key", VK_F2}, {L"Delay", delay},
                                    {L"AutoRegister", 0}}) {
    if (auto set = SetSetting(name, value); !set) return set;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoKeySettings() {
  ClearSettings();
  if (auto set = SetSetting(L"Enabled", 0); !set) return set;
  return SetSetting(L"AutoRegister", 0);
}

// As the keypad does: one press, then after the repeat delay a repeated press every repeat
// interval while the key is down, then one release.
void HoldKey(WORD vk, DWORD milliseconds) {
  DWORD const start = GetTickCount();
  SendKey(vk, false);
  // The times of the repeats are counted from the start, so lateness in one sleep does not add up;
  // a repeat that is already due goes out at once. With a delay of 500 and an interval of 100, a
  // hold of 750 ms repeats at 500, 600 and 700 and lets go at 750. A hold no longer than the delay
  // has no repeats.
  for (DWORD next = kRepeatDelay; next < milliseconds; next += kRepeatInterval) {
    DWORD const elapsed = GetTickCount() - start;
    if (next > elapsed) Sleep(next - elapsed);
    SendKey(vk, false);
  }
  DWORD const elapsed = GetTickCount() - start;
  if (milliseconds > elapsed) Sleep(milliseconds - elapsed);
  SendKey(vk, true);
}

}  // namespace phone
