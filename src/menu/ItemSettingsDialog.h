// Asks for a menu item's caption, target and parameters.
#pragma once

#include "resources/resource.h"
#include "ui/DialogBase.h"

// Construct it with the item's texts, call DoModal, and read the getters when that returns 1.
class ItemSettingsDialog : public ModalDialog<ItemSettingsDialog> {
 public:
  static UINT const kTemplate = IDD_ITEM_SETTINGS;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;

  // Longer texts are cut to fit their fields.
  ItemSettingsDialog(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int kind, bool root);

  // The three text getters point into the dialog object, so the texts must be used or copied while
  // it exists.
  wchar_t const* Caption() const { return caption_; }
  wchar_t const* Target() const { return target_; }
  wchar_t const* Parameters() const { return parameters_; }
  int Kind() const { return kind_; }

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Accept();
  void Browse();
  // Looks at the stored target, not the edit field, so typing in the field changes the answer only
  // after Accept has stored it.
  bool IsBuiltin() const { return target_[0] == L'|'; }

  wchar_t caption_[128] = {};
  wchar_t target_[MAX_PATH] = {};
  wchar_t parameters_[520] = {};
  int kind_;
  bool root_;
};
