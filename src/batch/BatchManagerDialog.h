// The batch files of the toolkit folder: created, opened for editing, copied, renamed and
// deleted.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "resources/resource.h"
#include "ui/DialogBase.h"

class BatchManagerDialog : public ModalDialog<BatchManagerDialog> {
 public:
  static UINT const kTemplate = IDD_BATCH_MANAGER;
  static UINT const kMenuBar = IDR_BATCH_MANAGER_MENU;

  // `icons` is the editor's icon list, borrowed for the rows' picture.
  explicit BatchManagerDialog(HIMAGELIST icons) : icons_(icons) {}

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Scan();
  bool SelectedName(wchar_t* name) const;  // false without a selection
  void OpenSelected();
  void NewBatch();
  void DeleteSelected();
  void CopySelected();
  void RenameSelected();
  void Draw(DRAWITEMSTRUCT const& draw);

  HIMAGELIST icons_;
  HWND list_ = nullptr;
};
