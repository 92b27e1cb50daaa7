#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <string>

#include "ui/IconList.h"

namespace {

// A program the shell surely has an icon for.
wchar_t const* SomeProgram() {
  static wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

}  // namespace

TEST(IconList, StartsWithTheTwelvePictureStrip) {
  IconList icons;
  EXPECT_EQ(kFixedIconCount, ImageList_GetImageCount(icons.Handle()));
  int width = 0, height = 0;
  ImageList_GetIconSize(icons.Handle(), &width, &height);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), height);
}

TEST(IconList, FixedPicturesNeedNoShellAndAppendNothing) {
  IconList icons;
  struct Case {
    wchar_t const* path;
    int icon;
  } const cases[] = {
      {nullptr, 0},        {L"", 0},           {L"|\x01", 5},       {L"|\x02", 6},
      {L"|\x03", 0},       {L"|\x04", 8},      {L"|\x05", 9},       {L"|\x06", 10},
      {L"|\x07", 10},      {L"|\x08", 0},      {L"|", 0},           {L"\\toolkit\\go.btr", 10},
      {L"X.BTR", 10},      {L".btr", 0},       {L"\\no\\such.exe", 0},
  };
  for (Case const& c : cases) EXPECT_EQ(c.icon, icons.IconFor(c.path)) << (c.path ? c.path : L"(null)");
  EXPECT_EQ(kFixedIconCount, ImageList_GetImageCount(icons.Handle()));
}

TEST(IconList, ATargetGetsItsPictureOnceAndResetStartsOver) {
  IconList icons;
  EXPECT_EQ(12, icons.IconFor(SomeProgram()));
  std::wstring shouted(SomeProgram());
  CharUpperBuffW(shouted.data(), static_cast<DWORD>(shouted.size()));
  EXPECT_EQ(12, icons.IconFor(shouted.c_str())) << "the same file in other letters";
  EXPECT_EQ(13, ImageList_GetImageCount(icons.Handle()));
  icons.Reset();
  EXPECT_EQ(kFixedIconCount, ImageList_GetImageCount(icons.Handle()));
  EXPECT_EQ(-1, icons.Known(SomeProgram()));
  EXPECT_EQ(12, icons.IconFor(SomeProgram()));
}

TEST(IconList, AnIconLookedUpOnAnotherThreadIsAddedOnceOnTheListsOwn) {
  IconList icons;
  HICON looked[2] = {};
  std::thread worker([&] {
    looked[0] = IconList::ShellIconFor(SomeProgram());
    looked[1] = IconList::ShellIconFor(SomeProgram());
  });
  worker.join();
  ASSERT_NE(nullptr, looked[0]);
  EXPECT_EQ(12, icons.Add(SomeProgram(), looked[0]));
  EXPECT_EQ(12, icons.Add(SomeProgram(), looked[1])) << "a second lookup of the same target adds nothing";
  EXPECT_EQ(13, ImageList_GetImageCount(icons.Handle()));
  EXPECT_EQ(12, icons.Known(SomeProgram()));
  EXPECT_EQ(nullptr, IconList::ShellIconFor(L"\\toolkit\\go.btr")) << "fixed pictures need no shell";
}
