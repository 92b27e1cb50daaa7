// What each captured key press means, driven with a clock and a recording host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/HotKeys.h"
#include "popup/HotKeyHandler.h"

namespace {

class Recorder : public HotKeyHost {
 public:
  DWORD Now() override { return clock; }
  int Delay() override { return delay; }
  unsigned KeysLetGo() override { return letGo; }
  bool KeysAreLetGo() override { return letGoNow; }
  bool EditorInFront() override { return editorInFront; }
  bool ShiftMode() override { return shiftMode; }
  void ShowMenu(int menu) override { log.push_back("menu " + std::to_string(menu)); }
  void HandToShell(UINT vk) override { log.push_back("shell " + std::to_string(vk)); }
  void MoveSelection(bool up) override { log.push_back(up ? "up" : "down"); }
  void Back() override { log.push_back("back"); }
  void ClosePopup() override { log.push_back("close"); }
  void FindInPopup() override { log.push_back("find"); }
  void ShiftArrow(UINT vk) override { log.push_back("shift " + std::to_string(vk)); }

  DWORD clock = 1000;
  int delay = 500;
  unsigned letGo = 0;
  bool letGoNow = false;
  bool editorInFront = false;
  bool shiftMode = false;
  std::vector<std::string> log;
};

struct Step {
  DWORD at;  // clock of the report
  int id;
  bool release;
  UINT vk;
  bool repeat = false;  // an auto-repeated press, as the hook marks it
  unsigned letGo = 0;   // how often the program had let go of its keys by then
  bool letGoNow = false;  // the keys were let go at that report
};

std::vector<std::string> Drive(Recorder& host, std::vector<Step> const& steps) {
  HotKeyHandler handler;
  for (Step const& step : steps) {
    host.clock = step.at;
    host.letGo = step.letGo;
    host.letGoNow = step.letGoNow;
    handler.Handle(step.id, (step.release ? kModKeyUp : 0) | (step.repeat ? device::kModRepeat : 0), step.vk, host);
  }
  return host.log;
}

using Log = std::vector<std::string>;

}  // namespace

TEST(HotKeyHandler, HeldKeysShowTheirMenuAndTapsGoBackToTheShell) {
  struct Case {
    char const* what;
    std::vector<Step> steps;
    Log expected;
  } const cases[] = {
      {"a hold of exactly the delay", {{1000, 0, false, VK_F2}, {1500, 0, true, VK_F2}}, {"menu 0"}},
      {"a tap", {{1000, 0, false, VK_F2}, {1499, 0, true, VK_F2}}, {"shell 113"}},
      {"menu 1's key", {{1000, 1, false, VK_F1}, {2000, 1, true, VK_F1}}, {"menu 1"}},
      {"repeats of a held key are measured from the first press",
       {{1000, 0, false, VK_F2}, {1300, 0, false, VK_F2, true}, {1400, 0, false, VK_F2, true}, {1600, 0, true, VK_F2}},
       {"menu 0"}},
      {"a key taken again while held (a capture retry): its next report is still the same hold",
       {{1000, 0, false, VK_F2}, {1400, 0, false, VK_F2}, {1433, 0, false, VK_F2, true}, {1700, 0, true, VK_F2}},
       {"menu 0"}},
      {"a press from before the keys were let go: the next tap is a tap",
       {{1000, 0, false, VK_F2}, {9000, 0, false, VK_F2, false, 1}, {9040, 0, true, VK_F2, false, 1}},
       {"shell 113"}},
      {"a press from before the keys were let go: the next hold is measured from its own press",
       {{1000, 0, false, VK_F2}, {9000, 0, false, VK_F2, false, 1}, {9300, 0, false, VK_F2, true, 1},
        {9500, 0, true, VK_F2, false, 1}},
       {"menu 0"}},
      {"a press from before the keys were let go: the other key's tap is a tap",
       {{1000, 0, false, VK_F2}, {9000, 1, false, VK_F1, false, 1}, {9040, 1, true, VK_F1, false, 1}},
       {"shell 112"}},
      {"a press that comes once the keys were let go (a popup opening), its release the shell's: the next tap "
       "is a tap",
       {{1000, 0, false, VK_F2, false, 1, true}, {5000, 0, false, VK_F2, false, 1}, {5040, 0, true, VK_F2, false, 1}},
       {"shell 113"}},
      {"a release that comes after the keys were let go shows nothing",
       {{1000, 0, false, VK_F2}, {2000, 0, true, VK_F2, false, 1}},
       {}},
      {"a release without its press", {{1000, 0, true, VK_F2}}, {}},
      {"both keys: the second press is ignored, the first release ends both",
       {{1000, 0, false, VK_F2}, {1100, 1, false, VK_F1}, {1200, 0, true, VK_F2}, {1300, 1, true, VK_F1}},
       {"shell 113"}},
      {"a press at tick 0 counts as none", {{0, 0, false, VK_F2}, {900, 0, true, VK_F2}}, {}},
      {"the clock wraps", {{0xFFFFFF00, 0, false, VK_F2}, {0x00000200, 0, true, VK_F2}}, {"menu 0"}},
  };
  for (auto const& c : cases) {
    Recorder host;
    EXPECT_EQ(c.expected, Drive(host, c.steps)) << c.what;
  }
}

TEST(HotKeyHandler, VolumeAndRecordKeysShowAtOnceUnlessTheEditorMovesItems) {
  Recorder hidden;
  EXPECT_EQ((Log{"menu 1", "menu 0"}),
            Drive(hidden, {{1000, 1, false, VK_F7}, {1010, 1, true, VK_F7}, {1020, 0, true, VK_F10}}));

  Recorder editor;
  editor.editorInFront = true;
  EXPECT_EQ((Log{"up", "down", "menu 0"}),
            Drive(editor, {{1000, VK_F6, false, VK_F6}, {1010, VK_F6, true, VK_F6}, {1020, VK_F7, true, VK_F7},
                         {1030, 0, true, VK_F10}}));
}

TEST(HotKeyHandler, BackHashAndShiftArrowsActOnTheirOwnReport) {
  Recorder host;
  EXPECT_EQ((Log{"back", "close", "find"}), Drive(host, {{1000, VK_ESCAPE, false, VK_ESCAPE},
                                                       {1010, VK_ESCAPE, true, VK_ESCAPE},
                                                       {1020, kPopupCloseHotKey, false, VK_F9},
                                                       {1030, kPopupCloseHotKey, true, VK_F9},
                                                       {1040, kPopupFindHotKey, false, VK_F8},
                                                       {1050, kPopupFindHotKey, true, VK_F8}}));

  Recorder shifted;
  shifted.shiftMode = true;
  EXPECT_EQ((Log{"shift 37", "shift 39"}),
            Drive(shifted, {{1000, kShiftLeftHotKey, false, VK_LEFT}, {1010, kShiftLeftHotKey, true, VK_LEFT},
                          {1020, kShiftRightHotKey, false, VK_RIGHT}}));
}
