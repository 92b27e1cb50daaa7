// Edits one batch command: its type and its one or two parameters.
#pragma once

#include "resources/resource.h"
#include "ui/DialogBase.h"

class CommandEditorDialog : public ModalDialog<CommandEditorDialog> {
 public:
  static UINT const kTemplate = IDD_COMMAND_EDITOR;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;

  // `text` may be null (no parameters yet).
  CommandEditorDialog(wchar_t type, wchar_t const* text);

  wchar_t Type() const { return type_; }
  // The parameter text; null for a Beep.
  wchar_t const* Text() const { return type_ == L'b' ? nullptr : text_; }

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;

 private:
  wchar_t SelectedType() const;
  void Arrange();
  void Accept();
  void Browse(UINT target);
  void CaptureKey();

  wchar_t type_;
  wchar_t text_[520] = {};
  HWND list_ = nullptr;
};
