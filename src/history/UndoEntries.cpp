#include "history/UndoEntries.h"

#include <stdio.h>

#include "history/History.h"
#include "resources/resource.h"
#include "support/CaptionCut.h"
#include "ui/MenuTextFit.h"
#include "ui/Text.h"

namespace {

// A caption as a menu entry shows it: one line, no mnemonic, cut short where it is long (as a
// popup's entries are, never inside a character) and where it would take the entry past
// `room` pixels, the menu's width less what the entry's other words take: a drop-down wider
// than the screen is pushed off its edge (digits and wide letters make 24 units wider than a
// narrow screen).
std::wstring EntryCaption(std::wstring const& caption, int room) {
  std::size_t const kLongest = 24;
  std::wstring cut = caption.size() > kLongest ? CutWithEllipsis(caption, kLongest) : caption;
  for (wchar_t& unit : cut) {
    if (unit < L' ') unit = L' ';
  }
  std::wstring shortened;
  CaptionFitter fitter(room > 0 ? room : 1);
  std::wstring const fitted = fitter.Fit(cut.c_str(), shortened);
  std::wstring shown;
  for (wchar_t unit : fitted) {
    if (unit == L'&') shown += L"&&";
    else shown += unit;
  }
  return shown;
}

UINT ActionText(ChangeAction action) {
  switch (action) {
    case ChangeAction::kInsert: return IDS_ACTION_INSERT;
    case ChangeAction::kDelete: return IDS_ACTION_DELETE;
    case ChangeAction::kDeleteAll: return IDS_ACTION_DELETE_ALL;
    case ChangeAction::kPaste: return IDS_ACTION_PASTE;
    case ChangeAction::kMoveUp: return IDS_ACTION_MOVE_UP;
    case ChangeAction::kMoveDown: return IDS_ACTION_MOVE_DOWN;
    case ChangeAction::kEdit: return IDS_ACTION_EDIT;
    case ChangeAction::kImport: return IDS_ACTION_IMPORT;
    case ChangeAction::kRestore: return IDS_ACTION_RESTORE;
  }
  return IDS_ACTION_EDIT;
}

void SetEntry(HMENU menu, UINT command, std::wstring const& text, bool enabled) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING | MIIM_STATE;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
  SetMenuItemInfoW(menu, command, FALSE, &info);
}

}  // namespace

std::wstring UndoEntryText(History const& history, bool redo) {
  ChangeAction action = ChangeAction::kInsert;
  std::wstring caption;
  bool separator = false;
  wchar_t text[kTextCapacity] = {};
  if (!(redo ? history.NextRedo(action, caption, separator) : history.NextUndo(action, caption, separator))) {
    LoadText(text, redo ? IDS_REDO : IDS_UNDO);
    return text;
  }
  wchar_t format[kTextCapacity] = {};
  wchar_t name[kTextCapacity] = {};
  LoadText(format, redo ? IDS_REDO_ENTRY : IDS_UNDO_ENTRY);
  LoadText(name, ActionText(action));
  if (separator) {
    // A separator's caption is only the tree's mark: it is named as the editor's command names it.
    wchar_t separatorName[kTextCapacity] = {};
    LoadText(separatorName, IDS_SEPARATOR_ENTRY);
    caption = separatorName;
  }
  swprintf(text, kTextCapacity, format, name, L"");
  int const room = PlainMenuTextWidth() - CaptionFitter(PlainMenuTextWidth()).Width(text);
  swprintf(text, kTextCapacity, format, name, EntryCaption(caption, room).c_str());
  return text;
}

void UpdateUndoEntries(History const& history, HMENU menu) {
  SetEntry(menu, IDM_UNDO, UndoEntryText(history, false), history.CanUndo());
  SetEntry(menu, IDM_REDO, UndoEntryText(history, true), history.CanRedo());
}
