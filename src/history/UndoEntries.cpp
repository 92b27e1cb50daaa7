#include "history/UndoEntries.h"

#include <stdio.h>

#include "history/History.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

// A caption as a menu entry shows it: one line, no mnemonic, cut short where it is long.
std::wstring EntryCaption(std::wstring const& caption) {
  std::size_t const kLongest = 24;
  std::wstring shown;
  std::size_t length = 0;
  for (wchar_t unit : caption) {
    if (length++ == kLongest) {
      shown += L"\x2026";
      break;
    }
    if (unit == L'&') shown += L"&&";
    else shown += unit < L' ' ? L' ' : unit;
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
  wchar_t text[kTextCapacity] = {};
  if (!(redo ? history.NextRedo(action, caption) : history.NextUndo(action, caption))) {
    LoadText(text, redo ? IDS_REDO : IDS_UNDO);
    return text;
  }
  wchar_t format[kTextCapacity] = {};
  wchar_t name[kTextCapacity] = {};
  LoadText(format, redo ? IDS_REDO_ENTRY : IDS_UNDO_ENTRY);
  LoadText(name, ActionText(action));
  swprintf(text, kTextCapacity, format, name, EntryCaption(caption).c_str());
  return text;
}

void UpdateUndoEntries(History const& history, HMENU menu) {
  SetEntry(menu, IDM_UNDO, UndoEntryText(history, false), history.CanUndo());
  SetEntry(menu, IDM_REDO, UndoEntryText(history, true), history.CanRedo());
}
