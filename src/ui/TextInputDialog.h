// A one-line text prompt: the SMS number, a batch file's new name.
#pragma once

#include <functional>

#include "resources/resource.h"
#include "ui/DialogBase.h"

class TextInputDialog : public ModalDialog<TextInputDialog> {
 public:
  static UINT const kTemplate = IDD_TEXT_INPUT;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;

  // `buffer` holds the first text and, after OK, the typed one; `capacity` counts its NUL.
  TextInputDialog(wchar_t* buffer, int capacity, UINT label, bool numeric)
      : buffer_(buffer), capacity_(capacity), label_(label), numeric_(numeric) {}

  // Checks the typed text at OK: the id of a message that refuses it (the prompt stays open
  // with the text), or 0 to take it.
  void SetCheck(std::function<UINT(wchar_t const* text)> check) { check_ = std::move(check); }

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;

 private:
  void Accept();

  HWND edit_ = nullptr;
  wchar_t* buffer_;
  int capacity_;
  UINT label_;
  bool numeric_;
  std::function<UINT(wchar_t const*)> check_;
};

// The program's icon, name and version.
class AboutDialog : public ModalDialog<AboutDialog> {
 public:
  static UINT const kTemplate = IDD_ABOUT;
  static UINT const kMenuBar = IDR_ABOUT_BAR;

 protected:
  BOOL OnCommand(UINT id, UINT notification) override;
};
