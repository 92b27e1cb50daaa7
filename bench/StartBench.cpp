// From a process start to the moment a held key would work (the key taken, both menus' popups
// built), and the private bytes a moment after: Popdeck with 20, 200 and 2,000 items against a
// bare program that loads the same system libraries, shows a full-screen window with a tree
// view, reads the same files and takes the same key. The menu load (read, tree, both popups),
// timed in this process, is the part of the start that the bare program does not do.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "device/HotKeys.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "popup/PopupBuilder.h"
#include "support/Program.h"

namespace {

// Starts of each program per menu size after a warm-up start; a start varies by tens of
// milliseconds with what else the machine does, so the median needs a few more than five.
int const kStarts = 11;

wchar_t const kFolder[] = L"P:\\Program Files\\Popdeck\\";
UINT const kKey = VK_F8;

struct Started {
  double micros = 0;       // from CreateProcess to the key taken
  double privateKiB = 0;   // a moment later
};

double MicrosBetween(LARGE_INTEGER const& from, LARGE_INTEGER const& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double PrivateKiB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
    Fail("the private bytes of a started program");
  SIZE_T const bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
  return static_cast<double>(bytes) / 1024.0;
}

// Starts `program`, waits until it holds the key, measures, and closes it again.
Started Start(std::wstring const& program, wchar_t const* arguments) {
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER begin, ready;
  QueryPerformanceCounter(&begin);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, kFolder, &startup, &process))
    Fail("a program could not be started");
  HWND owner = nullptr;
  for (DWORD waited = GetTickCount(); (owner = device::HotKeyOwner(kKey)) == nullptr; Sleep(1)) {
    if (GetTickCount() - waited > 60000) Fail("a started program never took its key");
  }
  QueryPerformanceCounter(&ready);
  Started result;
  result.micros = MicrosBetween(begin, ready);
  // The program settles (the icon lookups end) before its memory is asked for.
  WaitForInputIdle(process.hProcess, 5000);
  Sleep(1000);
  result.privateKiB = PrivateKiB(process.hProcess);
  PostMessageW(owner, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    Fail("a program did not end when it was closed");
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The table entry of a program that ended goes with its window.
  for (DWORD waited = GetTickCount(); device::HotKeyOwner(kKey) != nullptr; Sleep(5)) {
    if (GetTickCount() - waited > 5000) Fail("the key stayed taken after its program ended");
  }
  return result;
}

void SetSettings() {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  for (auto [name, value] : {std::pair{L"Enabled", 1}, {L"Key", static_cast<int>(kKey)}, {L"Enabled2", 0},
                             {L"AutoRegister", 0}, {L"Delay", 500}}) {
    DWORD const stored = static_cast<DWORD>(value);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, REG_DWORD, &stored, sizeof(stored));
  }
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_DELETEITEMW) {
    DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Both menus read into a tree, their roots expanded and their popups built (owner-drawn, as
// by default), in this process: what the program does at start beyond the bare program.
double MenuLoadMicros(HWND owner, HWND tree) {
  MenuEngine engine(owner, tree);
  engine.SetChangeListener(
      [](MenuEngine& changed, int menu, HTREEITEM within) { RebuildChanged(changed, menu, within, {false, 10, true}); });
  return MedianMicros(
      5, [&] {
        for (int menu : {kRightMenu, kLeftMenu}) engine.DeleteMenuTree(menu);
        engine.roots[0] = engine.roots[1] = nullptr;
      },
      [&] { LoadMenus(engine, kRightMenu); });
}

}  // namespace

int main() {
  BenchWindows const windows = CreateBenchWindows(OwnerProc);
  HWND const owner = windows.owner;
  HWND const tree = windows.tree;
  SetSettings();
  std::wstring const folder = kFolder;
  std::wstring const program = folder + L"popdeck.exe";
  wchar_t own[MAX_PATH] = {};
  ProgramFolder(own, true);
  std::wstring const bare = std::wstring(own) + L"bare_start.exe";
  std::vector<std::uint8_t> const left = MakeFolderMenu(20);

  printf("Start-up and resident memory (median of %d starts after one more; Wine, this machine)\n", kStarts);
  std::vector<double> privateOf, privateBare;
  std::vector<int> sizes;
  for (int count : {20, 200, 2000}) {
    std::vector<std::uint8_t> const right = MakeFolderMenu(count);
    if (!WriteWholeFile((folder + L"default.menu").c_str(), right) || !WriteWholeFile((folder + L"left.menu").c_str(), left))
      Fail("the menu files could not be written");
    // The same files, read in this process for the menu load.
    wchar_t path[MAX_PATH] = {};
    MenuFilePath(kRightMenu, path);
    WriteWholeFile(path, right);
    MenuFilePath(kLeftMenu, path);
    WriteWholeFile(path, left);
    int const items = MenuItemCount(right) + MenuItemCount(left);

    std::vector<double> times, bareTimes, memory, bareMemory;
    for (int run = 0; run <= kStarts; ++run) {
      Started const ours = Start(program, L"");
      Started const floor = Start(bare, L"");
      if (run == 0) continue;  // a warm-up: the first start loads the files from the disk
      times.push_back(ours.micros);
      bareTimes.push_back(floor.micros);
      memory.push_back(ours.privateKiB);
      bareMemory.push_back(floor.privateKiB);
    }
    double const load = MenuLoadMicros(owner, tree);
    double const start = Median(times);
    double const bareStart = Median(bareTimes);
    // The machine drifts between starts more than the programs differ: the ratio is the median
    // of the ratios of each start to the bare start right after it.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.size(); ++i) ratios.push_back(times[i] / (bareTimes[i] + load));
    Report("start to key", items, start, bareStart);
    printf("%-18s %6d items %10.0f us   bare + menu load %10.0f us   ratio %5.2f (paired)\n", "  vs bare + load",
           items, start, bareStart + load, Median(ratios));
    double const kib = Median(memory);
    double const bareKib = Median(bareMemory);
    printf("%-18s %6d items %10.0f KiB  bare  %10.0f KiB  ratio %5.2f\n", "private bytes", items, kib, bareKib,
           kib / bareKib);
    fflush(stdout);
    sizes.push_back(items);
    privateOf.push_back(kib);
    privateBare.push_back(bareKib);
  }
  double const perItem = (privateOf.back() - privateOf.front()) * 1024.0 / (sizes.back() - sizes.front());
  // An item's own texts: "Program item", "\Windows\phoneshell.exe", "-open something", in UTF-16.
  double const texts = 2.0 * (12 + 23 + 15);
  printf("%-18s %6s       %10.0f B per item, its texts %4.0f B   ratio %5.2f\n", "  growth", "", perItem, texts,
         perItem / texts);
  for (wchar_t const* name : {L"default.menu", L"left.menu"}) DeleteFileW((folder + name).c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  DestroyWindow(owner);
  return 0;
}
