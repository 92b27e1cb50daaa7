#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <thread>
#include <vector>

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

TEST(IconList, EveryShellLookupAppendsAPictureAndResetStartsOver) {
  IconList icons;
  EXPECT_EQ(12, icons.IconFor(SomeProgram()));
  EXPECT_EQ(13, icons.IconFor(SomeProgram()));
  icons.Reset();
  EXPECT_EQ(kFixedIconCount, ImageList_GetImageCount(icons.Handle()));
  EXPECT_EQ(12, icons.IconFor(SomeProgram()));
}

TEST(IconList, ConcurrentLookupsEachGetTheIndexOfTheirOwnPicture) {
  IconList icons;
  int const perThread = 40;
  std::vector<int> first, second;
  std::thread worker([&] {
    for (int i = 0; i < perThread; ++i) second.push_back(icons.IconFor(SomeProgram()));
  });
  for (int i = 0; i < perThread; ++i) first.push_back(icons.IconFor(SomeProgram()));
  worker.join();

  std::vector<int> all = first;
  all.insert(all.end(), second.begin(), second.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(2u * perThread, all.size());
  for (int i = 0; i < 2 * perThread; ++i) EXPECT_EQ(kFixedIconCount + i, all[i]);
  EXPECT_EQ(kFixedIconCount + 2 * perThread, ImageList_GetImageCount(icons.Handle()));
}
