// One earlier menu shown as a tree, for the keypad: the arrows move through it and open its
// popups; Restore asks for it to be put back, Close or Back leave it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "menu/MenuRecord.h"
#include "resources/resource.h"
#include "ui/DialogBase.h"

class EarlierPreviewDialog : public ModalDialog<EarlierPreviewDialog> {
 public:
  static UINT const kTemplate = IDD_EARLIER_PREVIEW;
  static UINT const kMenuBar = IDR_EARLIER_PREVIEW_BAR;

  // `description` says which copy it is; `icons` is the editor's icon list, borrowed. The
  // dialog ends with 1 when the user asks to restore the copy, else 2.
  EarlierPreviewDialog(std::wstring description, menufile::MenuFileContents contents, HIMAGELIST icons)
      : description_(std::move(description)), contents_(std::move(contents)), icons_(icons) {}

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillTree();

  std::wstring description_;
  menufile::MenuFileContents contents_;
  HIMAGELIST icons_;
  HWND tree_ = nullptr;
  HWND label_ = nullptr;
};
