#include "app/AppWindow.h"

#include "app/MainWindow.h"
#include "support/Program.h"
#include "resources/resource.h"
#include "support/Gdi.h"

AppWindow::AppWindow(LaunchMode mode) : launchMode(mode), iconWalk(StartIconWalk(mode)) {
  iconStep.walk = &iconWalk;
  iconStep.captureKeysAfter = true;
  ScreenDC screen;
  DisplayScale = GetDeviceCaps(screen.Get(), LOGPIXELSX) / 96.0;
}

AppWindow::~AppWindow() {
  host.reset();
  if (mainWindow && IsWindow(mainWindow)) DestroyWindow(mainWindow);
}

HWND AppWindow::Create() {
  HINSTANCE const instance = ProgramInstance();
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(IDD_MAIN), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(loaded ? LockResource(loaded) : nullptr);
  if (!dialogTemplate) return nullptr;
  return CreateDialogIndirectParamW(instance, dialogTemplate, nullptr, MainWindowProc,
                                    reinterpret_cast<LPARAM>(this));
}
