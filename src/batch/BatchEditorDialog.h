// The commands of one batch file: listed with their icons, inserted, edited, moved, deleted
// and saved.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "resources/resource.h"
#include "ui/DialogBase.h"

class BatchEditorDialog : public ModalDialog<BatchEditorDialog> {
 public:
  static UINT const kTemplate = IDD_BATCH_EDITOR;
  static UINT const kMenuBar = IDR_BATCH_EDITOR_MENU;

  // `name` is the batch name (null in new mode). 1 after Save, 2 after Cancel.
  BatchEditorDialog(wchar_t const* name, bool newMode) : name_(name), newMode_(newMode) {}
  ~BatchEditorDialog() override;

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Insert(wchar_t type);
  void EditSelected();
  void Move(int step);
  void DeleteSelected();
  void Save();
  void UpdateMenu(HMENU menu);
  void Draw(DRAWITEMSTRUCT const& draw);

  wchar_t const* name_;
  bool newMode_;
  bool modified_ = false;
  HWND list_ = nullptr;
  HWND nameEdit_ = nullptr;
  HIMAGELIST icons_ = nullptr;
};
