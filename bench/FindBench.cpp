// Find: from a digit key to the list's paint, at 21, 201 and 2,001 items, against a floor
// measured in the same run: the same list filled with the same rows (those the digit finds),
// with no matching, to the same paint.
//
// The digit is the first one typed (every item is matched against it, and the list goes from
// every item to those it finds); it is posted to the list as the keypad's key would reach it.
// Each size is measured twice: on a phone never used (no scores), and with a score for every
// item, which orders each kind of match.
//
// Then the cost of counting a run, as the popup counts it just before the item starts: the score
// raised, the items of the menu walked for those still there, the file's bytes made and handed
// to the writer thread, against the write of those bytes that it does not wait for.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "find/FindCandidates.h"
#include "find/FindDialog.h"
#include "find/UseScores.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "support/Files.h"
#include "support/Program.h"

namespace {

UINT const UM_MEASURE = WM_APP + 51;

LARGE_INTEGER frequency;
LARGE_INTEGER started;
double painted = -1;  // microseconds from `started` to the end of the list's paint

double MicrosSince(LARGE_INTEGER const& from) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1e6 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Notes the end of each paint of the list.
LRESULT CALLBACK PaintWatch(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  LRESULT const result = DefSubclassProc(list, message, wParam, lParam);
  if (message == WM_PAINT) painted = MicrosSince(started);
  return result;
}

// Runs `start`, then this thread's messages until the list has painted; the time to the end of
// that paint. A list that never paints fails the benchmark.
double UntilPainted(std::function<void()> const& start) {
  painted = -1;
  QueryPerformanceCounter(&started);
  start();
  DWORD const begin = GetTickCount();
  MSG message;
  while (painted < 0 && GetTickCount() - begin < 3000) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    else Sleep(0);
  }
  if (painted < 0) Fail("the Find list did not paint within 3 s");
  return painted;
}

// A menu of `count` items: popups of nine shortcuts under the root, captions of a few words
// each as a phone's menu has them.
std::vector<std::uint8_t> MakeFindMenu(int count) {
  static char16_t const* const kWords[] = {u"Notes",    u"Messages", u"Media Player", u"Calendar", u"Contacts",
                                           u"Pictures", u"Games",    u"Tools",        u"Settings", u"Internet Explorer",
                                           u"Voice Notes", u"File Manager", u"Calculator", u"Alarm", u"Tasks",
                                           u"Music",    u"Video",    u"Camera",       u"Radio",    u"Weather"};
  int const words = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
  menufile::MenuFileWriter writer;
  writer.Record({1, u"Popdeck", u"", u""});
  int written = 0;
  for (int group = 0; written < count; ++group) {
    std::u16string const number = [](int n) {
      std::string digits = std::to_string(n);
      return std::u16string(digits.begin(), digits.end());
    }(group);
    writer.Record({1, u"Group " + number, u"", u""});
    ++written;
    for (int i = 0; i < 9 && written < count; ++i, ++written)
      writer.Record({0, std::u16string(kWords[written % words]) + u" " + number, u"\\Windows\\notes.exe", u""});
    writer.EndList();
  }
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

struct Measurement {
  FindToRunDialog* page;
  FindCandidates const* candidates;
  int items;
  bool scored;
};

void Measure(Measurement const& what) {
  FindToRunDialog& page = *what.page;
  HWND const list = page.List().Window();
  // The dialog manager shows the page once its loop first waits, which this measurement holds up.
  ShowWindow(page.Window(), SW_SHOW);
  UpdateWindow(page.Window());
  SetWindowSubclass(list, PaintWatch, 1, 0);
  std::vector<std::size_t> everything;
  for (std::size_t i = 0; i < page.List().RowCount(); ++i) everything.push_back(i);
  auto const erase = [&] { SendMessageW(page.Window(), WM_HOTKEY, 0, MAKELPARAM(0x1000, VK_ESCAPE)); };
  int const runs = 41;
  std::vector<double> key, floor;
  // The floor's rows: those the digit finds, as they are shown.
  std::vector<std::size_t> const rows = what.candidates->Narrow(u"6");
  for (int i = 0; i <= runs; ++i) {
    if (!page.Digits().empty()) UntilPainted(erase);
    double const typed = UntilPainted([&] { PostMessageW(list, WM_KEYDOWN, '6', 0); });
    if (page.Digits() != u"6" || page.List().RowCount() != rows.size()) Fail("the digit did not narrow the list");
    UntilPainted(erase);
    UntilPainted([&] { page.List().ShowRows(everything); });
    double const plain = UntilPainted([&] { page.List().ShowRows(rows); });
    if (i == 0) continue;  // a warm-up
    key.push_back(typed);
    floor.push_back(plain);
  }
  Report(what.scored ? "find key->paint scored" : "find key->paint", what.items, Median(key), Median(floor));
  printf("                   the digit to the list painted: %.2f ms (a frame is 16.7 ms), %zu of %zu items found%s\n",
         Median(key) / 1000.0, rows.size(), what.candidates->Size(), what.scored ? ", every item scored" : "");
  // The matching alone, of the digit's whole path.
  Report(what.scored ? "find match scored" : "find match", what.items,
         MedianMicros(runs, [] {}, [&] { what.candidates->Narrow(u"6"); }), 0);
  RemoveWindowSubclass(list, PaintWatch, 1);
  PostMessageW(page.Window(), WM_COMMAND, IDM_FIND_CANCEL, 0);
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_DELETEITEMW) {
    DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW*>(lParam));
    return 0;
  }
  if (message == UM_MEASURE) {
    Measure(*reinterpret_cast<Measurement const*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A scores file beside the benchmark in which every item of the menu has a score of its own.
std::wstring ScoresFile(wchar_t const* name) {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  return std::wstring(path) + name + std::to_wstring(GetCurrentProcessId()) + L".dat";
}

std::vector<std::uint8_t> EveryItemScored(MenuItem const* root) {
  std::vector<usage::Entry> entries;
  std::int64_t const now = UseScores::SystemClock();
  double score = 1;
  for (MenuItem const* group = root->FirstChild(); group; group = group->NextSibling())
    for (MenuItem const* item = group->FirstChild(); item; item = item->NextSibling())
      entries.push_back({UseScores::IdentityOf(*item), score += 0.25, now});
  return usage::WriteScores(std::move(entries));
}

// Counting a run against the write it leaves to the writer thread.
void MeasureRecord(MenuItem const* root, std::wstring const& scoresPath, int items) {
  UseScores scores(scoresPath);
  if (scores.Empty()) Fail("the scores file could not be read");
  std::uint64_t const run = UseScores::IdentityOf(*root->FirstChild()->FirstChild());
  std::vector<MenuItem const*> const roots = {root, nullptr};
  int const runs = 41;
  double const record = MedianMicros(runs, [&] { scores.Flush(); }, [&] { scores.Record(run, roots); });
  if (!scores.Flush()) Fail("the scores file was not written");
  FileBytes written;
  if (!ReadFileBytes(scoresPath.c_str(), written, 1u << 20)) Fail("the scores file cannot be read back");
  std::vector<std::uint8_t> const bytes(written.begin(), written.end());
  std::wstring const other = ScoresFile(L"popdeck-bench-write-");
  double const write = MedianMicros(runs, [] {}, [&] {
    if (!ReplaceFileWith(other.c_str(), bytes)) Fail("the scores file could not be written");
  });
  DeleteFileW(other.c_str());
  Report("find record a run", items, record, write);
  printf("                   counting a run: %.0f us on the running thread; the write it does not wait for: %.0f us "
         "(%zu bytes)\n",
         record, write, bytes.size());
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&frequency);
  BenchWindows const windows = CreateBenchWindows(OwnerProc);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  printf("Find benchmarks (median of repeated runs after a warm-up; Wine, this machine)\n");
  for (int count : {20, 200, 2000}) {
    std::vector<std::uint8_t> const bytes = MakeFindMenu(count);
    MenuEngine engine(windows.owner, windows.tree);
    engine.roots[kRightMenu] = LoadMenuBytes(engine, bytes.data(), bytes.size(), TVI_LAST);
    if (!engine.roots[kRightMenu]) Fail("the menu could not be loaded");
    MenuItem* const root = engine.ItemOf(engine.roots[kRightMenu]);
    std::wstring const scoresPath = ScoresFile(L"popdeck-bench-usage-");
    if (!WriteWholeFile(scoresPath.c_str(), EveryItemScored(root))) Fail("the scores file could not be written");
    UseScores const scores(scoresPath);
    for (bool scored : {false, true}) {
      FindCandidates candidates;
      candidates.Collect({root}, FindCandidates::Use::kRun, scored ? &scores : nullptr);
      FindToRunDialog page(candidates, engine.Icons().Handle());
      Measurement const what{&page, &candidates, MenuItemCount(bytes), scored};
      PostMessageW(windows.owner, UM_MEASURE, 0, reinterpret_cast<LPARAM>(&what));
      if (page.DoModal(windows.owner) != 2) Fail("the Find page did not run");
    }
    MeasureRecord(root, scoresPath, MenuItemCount(bytes));
    DeleteFileW(scoresPath.c_str());
    engine.DeleteMenuTree(kRightMenu);
  }
  return 0;
}
