#include "app/LaunchMode.h"

#include <wchar.h>

LaunchMode ParseLaunchMode(wchar_t const* commandLine) {
  if (!commandLine) return kLaunchEditor;
  if (_wcsicmp(commandLine, L"-showmenu") == 0) return kLaunchRightMenu;
  if (_wcsicmp(commandLine, L"-startup") == 0) return kLaunchSilent;
  if (_wcsicmp(commandLine, L"-showmenul") == 0) return kLaunchLeftMenu;
  return kLaunchEditor;
}
