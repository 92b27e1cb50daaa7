#include <gtest/gtest.h>

#include "app/LaunchMode.h"

TEST(LaunchMode, OnlyTheWholeCommandLineInAnyCaseSelectsAMode) {
  struct Case {
    wchar_t const* commandLine;
    LaunchMode expected;
  } const cases[] = {
      {L"", kLaunchEditor},
      {nullptr, kLaunchEditor},
      {L"-showmenu", kLaunchRightMenu},
      {L"-SHOWMENU", kLaunchRightMenu},
      {L"-Startup", kLaunchSilent},
      {L"-showmenul", kLaunchLeftMenu},
      {L"-ShowMenuL", kLaunchLeftMenu},
      {L" -showmenu", kLaunchEditor},
      {L"-showmenu ", kLaunchEditor},
      {L"-showmenu -startup", kLaunchEditor},
      {L"showmenu", kLaunchEditor},
      {L"-showmenux", kLaunchEditor},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.expected, ParseLaunchMode(c.commandLine)) << (c.commandLine ? c.commandLine : L"(null)");
  }
}
