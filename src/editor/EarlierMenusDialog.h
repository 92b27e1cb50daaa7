// File > Earlier Menus: the kept copies of the menus, newest first, each shown with Preview and
// put back with Restore. Copies that are damaged or missing are left out, with a line that
// says how many.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "menu/EarlierMenus.h"
#include "resources/resource.h"
#include "ui/DialogBase.h"

class MenuEngine;

// "Right menu, copy 7, 12 items, 5/12/2025 2:20 PM": which menu a copy is of, its number (no two
// copies of a menu read the same), how many items it holds and when it was kept.
std::wstring DescribeEarlierMenu(EarlierMenu const& copy);

class EarlierMenusDialog : public ModalDialog<EarlierMenusDialog> {
 public:
  static UINT const kTemplate = IDD_EARLIER_MENUS;
  static UINT const kMenuBar = IDR_EARLIER_MENUS_BAR;

  // `folder` holds the copies; a restore replaces one of `engine`'s menus. The dialog ends
  // with 1 after a restore, else 2.
  EarlierMenusDialog(MenuEngine& engine, std::wstring folder) : engine_(engine), folder_(std::move(folder)) {}

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Scan();
  // The line under the list: nothing kept yet, and the copies left out.
  std::wstring Note() const;
  EarlierMenu const* Selected() const;
  void OnInitMenuPopup(HMENU menu, UINT softKeyCommand);
  UINT RowHeight() const;
  void Draw(DRAWITEMSTRUCT const& draw);
  void PreviewSelected();
  void RestoreSelected();

  MenuEngine& engine_;
  std::wstring folder_;
  EarlierMenuList copies_;
  HWND list_ = nullptr;
  HWND note_ = nullptr;
};
