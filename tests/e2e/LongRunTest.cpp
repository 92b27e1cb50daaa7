// A long session of a resident launcher: a thousand popups shown and cancelled (paging through
// "More" on every tenth), and five hundred edits, every second one inside a paged popup (which
// builds that popup alone) and the others at the root (which builds the whole menu). The
// program's kernel handles and private memory, asked of the process, stay flat; so do its USER
// and GDI objects where the platform counts them (GetGuiResources: Wine answers it with "not
// implemented", and the run then says that it did not count them). Slow, so not part of every
// test run: tools/long-run runs it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

int const kPopups = 1000;
int const kEdits = 500;  // one after every second popup
static_assert(kPopups / 2 == kEdits, "an edit after every second popup");
// What the counts may grow by between the start and the end without being a leak: a few
// handles that the platform opens on its own, and memory for heap and cache growth.
DWORD const kHandleNoise = 16;
SIZE_T const kMemoryNoise = 2 * 1024 * 1024;

struct Usage {
  DWORD handles = 0;
  SIZE_T privateBytes = 0;
  bool guiCounted = false;  // the platform counts USER and GDI objects
  DWORD userObjects = 0;
  DWORD gdiObjects = 0;
};
DWORD const kGuiObjectNoise = 16;

// One handle as the system lists it (the platform's SYSTEM_HANDLE_TABLE_ENTRY_INFO).
struct SystemHandle {
  ULONG ownerProcess;
  BYTE objectType;
  BYTE flags;
  USHORT value;
  void* object;
  ULONG access;
};
struct SystemHandles {
  ULONG count;
  SystemHandle handles[1];
};
using QuerySystemInformation = LONG(WINAPI*)(int what, void* buffer, ULONG size, ULONG* needed);
int const kSystemHandleInformation = 16;

// The handles the system lists for a process; 0 when it cannot say.
DWORD HandleCountOf(DWORD processId) {
  auto query = reinterpret_cast<QuerySystemInformation>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    ULONG needed = 0;
    LONG const status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) break;
    if (status != static_cast<LONG>(0xC0000004) || buffer.size() > (64u << 20)) return 0;  // not "length mismatch"
    buffer.resize(buffer.size() * 2);
  }
  auto const* table = reinterpret_cast<SystemHandles const*>(buffer.data());
  DWORD count = 0;
  for (ULONG i = 0; i < table->count; ++i) count += table->handles[i].ownerProcess == processId ? 1 : 0;
  return count;
}

// The process's handles as the system lists them, and its private bytes (the commit charge,
// which this platform reports as the page-file usage).
Usage UsageOf(HANDLE process) {
  Usage usage;
  usage.handles = HandleCountOf(GetProcessId(process));
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
    usage.privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
  SetLastError(ERROR_SUCCESS);
  usage.userObjects = GetGuiResources(process, GR_USEROBJECTS);
  usage.guiCounted = GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
  usage.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
  return usage;
}

class LongRun : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(HoldRightSoftKeySettings(100));
    ASSERT_TRUE(SetSetting(L"MultiRowsEnabled", 1));
    ASSERT_TRUE(SetSetting(L"RowsNum", 10));
    menufile::MenuFileWriter right;
    right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    for (int i = 0; i < 25; ++i) right.Record(menufile::MenuRecord{0, u"Write", u"\\windows\\tmail.exe", u""});
    right.Record(menufile::MenuRecord{1, u"Inner", u"", u""});
    for (int i = 0; i < 25; ++i) right.Record(menufile::MenuRecord{0, u"Note", u"\\windows\\tmail.exe", u""});
    right.EndList();
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000));
    PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
    HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    if (HWND window = FindEditor()) {
      EXPECT_TRUE(CloseProgramOf(window));
    }
    ClearSettings();
    ResetMenuFiles();
  }

  // Holds the key until the popup shows, pages to "More" every tenth time, and cancels it.
  ::testing::AssertionResult ShowAndCancel(int round) {
    HoldKey(VK_F2, 400);  // as long past the delay as the other tests hold, for a busy machine
    if (::testing::AssertionResult shown = WaitForPopup(); !shown) return shown;
    int open = 1;
    if (round % 10 == 0) {
      PressKey('0');
      if (!WaitUntil([] { return VisiblePopups() == 2; })) return ::testing::AssertionFailure() << "More did not open";
      open = 2;
    }
    for (; open > 0; --open) {
      PressKey(VK_ESCAPE);
      if (!WaitUntil([&] { return VisiblePopups() == open - 1; })) return ::testing::AssertionFailure() << "no cancel";
    }
    return ::testing::AssertionSuccess();
  }

  // Moves the first entry of the root (even edits) or of the popup "Inner" (odd ones) down, a
  // save each time.
  ::testing::AssertionResult Edit(int round) {
    HWND tree = GetDlgItem(editor, 1007);
    auto next = [tree](HTREEITEM item, UINT relation) {
      return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    };
    HTREEITEM const root = next(nullptr, TVGN_ROOT);
    HTREEITEM container = root;
    if (round % 2 == 1) {
      for (container = next(root, TVGN_CHILD); container && next(container, TVGN_CHILD) == nullptr;)
        container = next(container, TVGN_NEXT);
    }
    HTREEITEM const first = container ? next(container, TVGN_CHILD) : nullptr;
    if (!first) return ::testing::AssertionFailure() << "no entry to move";
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    PostMessageW(editor, WM_COMMAND, IDM_DOWN, 0);
    if (!RoundTrip(editor)) return ::testing::AssertionFailure() << "the editor does not answer";
    return ::testing::AssertionSuccess();
  }

  Program shell;
  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(LongRun, DISABLED_AThousandPopupsAndFiveHundredEditsLeaveHandlesAndMemoryFlat) {
  // Everything made once (the popups' first drawing, the first save) is made before counting.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(ShowAndCancel(round)) << "round " << round;
    ASSERT_TRUE(Edit(round)) << "edit " << round;
  }
  Usage const start = UsageOf(program.Process());

  for (int round = 0; round < kPopups; ++round) {
    ASSERT_TRUE(ShowAndCancel(round)) << "round " << round;
    if (round % 2 == 0) {
      ASSERT_TRUE(Edit(round / 2)) << "edit " << round / 2;
    }
  }
  ASSERT_TRUE(RoundTrip(editor));
  Usage const end = UsageOf(program.Process());

  std::printf("long run: %d popups, %d edits\n", kPopups, kEdits);
  std::printf("  handles        start %6lu   end %6lu\n", static_cast<unsigned long>(start.handles),
              static_cast<unsigned long>(end.handles));
  std::printf("  private bytes  start %6zu KiB   end %6zu KiB\n", start.privateBytes / 1024, end.privateBytes / 1024);
  if (start.guiCounted) {
    std::printf("  USER objects   start %6lu   end %6lu\n", static_cast<unsigned long>(start.userObjects),
                static_cast<unsigned long>(end.userObjects));
    std::printf("  GDI objects    start %6lu   end %6lu\n", static_cast<unsigned long>(start.gdiObjects),
                static_cast<unsigned long>(end.gdiObjects));
  } else {
    std::printf("  USER and GDI objects: not counted, the platform does not count them (GetGuiResources)\n");
  }
  ASSERT_GT(start.handles, 0u) << "the process answers for its handles";
  ASSERT_GT(start.privateBytes, 0u) << "and for its memory";
  EXPECT_LE(end.handles, start.handles + kHandleNoise);
  EXPECT_LE(end.privateBytes, start.privateBytes + kMemoryNoise);
  if (start.guiCounted) {
    EXPECT_GT(start.userObjects, 0u) << "the process answers for its USER objects";
    EXPECT_LE(end.userObjects, start.userObjects + kGuiObjectNoise);
    EXPECT_LE(end.gdiObjects, start.gdiObjects + kGuiObjectNoise);
  }
  auto const entries = [](wchar_t const* caption) {
    std::wstring list;
    for (int i = 0; i < 25; ++i) list += (i ? L"," : L"") + std::wstring(caption);
    return list;
  };
  EXPECT_EQ(L"Popdeck(" + entries(L"Write") + L",Inner(" + entries(L"Note") + L"))", MenuFileShape(L"default.menu"))
      << "the menu is whole after its edits";
}
