#include "BenchSupport.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "menu/MenuRecord.h"
#include "support/Program.h"

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MedianMicros(int runs, std::function<void()> const& setup, std::function<void()> const& work) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  setup();
  work();  // the first run fills caches; it is not counted
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    setup();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    times.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  }
  return Median(times);
}

void Report(char const* what, int items, double micros, double floorMicros) {
  if (floorMicros > 0)
    printf("%-18s %6d items %10.0f us   floor %10.0f us   ratio %5.2f\n", what, items, micros, floorMicros,
           micros / floorMicros);
  else
    printf("%-18s %6d items %10.0f us   %8.1f us per item\n", what, items, micros, micros / items);
  fflush(stdout);
}

void Fail(char const* what) {
  printf("FAILED: %s\n", what);
  fflush(stdout);
  exit(1);
}

namespace {

menufile::MenuRecord Shortcut() { return {0, u"Program item", u"\\Windows\\phoneshell.exe", u"-open something"}; }
menufile::MenuRecord Popup(std::u16string caption) { return {1, std::move(caption), u"", u""}; }

}  // namespace

std::vector<std::uint8_t> MakeFolderMenu(int count) {
  menufile::MenuFileWriter writer;
  writer.Record(Popup(u"Popdeck"));
  int written = 0;
  int open = 0;
  while (written < count) {
    writer.Record(Popup(u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + written % 26))));
    ++written;
    ++open;
    for (int i = 0; i < 9 && written < count; ++i, ++written) writer.Record(Shortcut());
    if (open == 2 || written >= count) {  // close the nested pair
      for (; open > 0; --open) writer.EndList();
    }
  }
  writer.EndList();  // the root's list
  writer.EndList();  // the file
  return writer.Bytes();
}

std::vector<std::uint8_t> MakeKeyMenu(int count) {
  menufile::MenuFileWriter writer;
  writer.Record(Popup(u"Popdeck"));
  int const perFolder = count / 10 - 1;
  for (int f = 0; f < 10; ++f) {
    writer.Record(Popup(u"Folder"));
    if (perFolder <= 9) {
      for (int i = 0; i < perFolder; ++i) writer.Record(Shortcut());
    } else {
      for (int written = 0; written < perFolder;) {
        writer.Record(Popup(u"Group"));
        ++written;
        for (int i = 0; i < 9 && written < perFolder; ++i, ++written) writer.Record(Shortcut());
        writer.EndList();
      }
    }
    writer.EndList();
  }
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

int MenuItemCount(std::vector<std::uint8_t> const& bytes) {
  return static_cast<int>(menufile::ParseMenuFile(bytes.data(), bytes.size()).nodes.size());
}

BenchWindows CreateBenchWindows(WNDPROC ownerProc) {
  SetProgramInstance(GetModuleHandleW(nullptr));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ownerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BenchOwner";
  RegisterClassW(&wc);
  BenchWindows windows;
  windows.owner = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 240, 300, nullptr, nullptr,
                                  nullptr, nullptr);
  windows.tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, 0, 200, 200,
                                 windows.owner, reinterpret_cast<HMENU>(1007), nullptr, nullptr);
  return windows;
}

bool WriteWholeFile(wchar_t const* path, std::vector<std::uint8_t> const& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool const ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}
