// Every setting in one page: auto-run, the Home-screen key, paging, the key delay, and each
// menu's skin, drawing and key. It edits the live Settings; the caller saves them after OK.
#pragma once

#include <string>

#include "resources/resource.h"
#include "ui/DialogBase.h"

class Settings;

class OptionsDialog : public ModalDialog<OptionsDialog> {
 public:
  static UINT const kTemplate = IDD_OPTIONS;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;

  explicit OptionsDialog(Settings& settings) : settings_(settings) {}

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;

 private:
  void LayOut();
  void FillSkinLists();
  void SelectSkin(HWND list, std::wstring const& setting);
  void CaptureInto(UINT edit);
  void Accept();
  std::wstring SkinSetting(HWND list) const;

  Settings& settings_;
  HWND skins_[2] = {};
};
