/*
 * Shows one kept menu as a tree and turns the user's answer into the dialog's result. OnInit sets
 * the label's text before it calls OnLayout, because the label's wrapped height decides where the
 * tree starts. FillTree makes one pass over the nodes and finds each parent by its index. Nothing
 * here changes a menu: the caller learns from 1 or 2 whether to restore.
 */
#include "editor/EarlierPreviewDialog.h"

#include <vector>

#include "menu/MenuEditing.h"
#include "menu/MenuItem.h"
#include "ui/IconList.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

// The root test comes first, so a root gets its own icon whatever its kind says.
int IconOf(bool root, std::uint32_t kind) {
  if (root) return kIconRoot;
  if (kind == kPopup) return kIconFolder;
  if (kind == kSeparator) return kIconSeparator;
  return kIconItem;
}

}  // namespace

BOOL EarlierPreviewDialog::OnInit() {
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_PREVIEW);
  SetWindowTextW(Window(), title);
  label_ = GetDlgItem(Window(), IDC_EARLIER_LABEL);
  tree_ = GetDlgItem(Window(), IDC_EARLIER_TREE);
  SetWindowTextW(label_, description_.c_str());
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_));
  FillTree();
  RECT client;
  GetClientRect(Window(), &client);
  OnLayout(client.right, client.bottom);
  // A dialog that places the focus itself answers WM_INITDIALOG with FALSE; TRUE would let the
  // dialog manager move it.
  SetFocus(tree_);
  return FALSE;
}

// The copy's entries as the editor's tree shows a menu: every popup open, the root selected.
void EarlierPreviewDialog::FillTree() {
  // One handle per node, at the node's own index, so that a child can look up its parent.
  std::vector<HTREEITEM> items(contents_.nodes.size(), nullptr);
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  for (std::size_t i = 0; i < contents_.nodes.size(); ++i) {
    menufile::MenuFileNode const& node = contents_.nodes[i];
    bool const root = node.parent < 0;
    HTREEITEM const parent = root ? TVI_ROOT : items[static_cast<std::size_t>(node.parent)];
    // A null handle means the parent is not in the tree. This node's slot then stays null too,
    // which drops its whole branch: with parents -1, 0, 1, a failed node 1 also leaves out node 2.
    if (!parent) continue;
    std::wstring const caption = node.record.kind == kSeparator
                                     ? std::wstring(kSeparatorText)
                                     : std::wstring(node.record.caption.begin(), node.record.caption.end());
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(caption.c_str());
    insert.item.iImage = insert.item.iSelectedImage = IconOf(root, node.record.kind);
    insert.item.state = insert.item.stateMask = TVIS_EXPANDED;
    items[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  if (!items.empty() && items[0]) SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[0]));
}

BOOL EarlierPreviewDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDM_EARLIER_RESTORE: Close(Window(), 1); return TRUE;
    case IDOK:  // the action key on the tree: nothing to run here
      return TRUE;
    case IDCANCEL:
    case IDM_EARLIER_CLOSE: Close(Window(), 2); return TRUE;
    default: return FALSE;
  }
}

BOOL EarlierPreviewDialog::OnHotKey(WPARAM, LPARAM lParam) {
  if (LOWORD(lParam) & 0x1000) Close(Window(), 2);  // Back closes the preview when released
  return TRUE;
}

void EarlierPreviewDialog::OnLayout(int width, int height) {
  if (!tree_ || !IsWindow(tree_)) return;
  int const margin = Scaled(4);
  int const labelHeight = WrappedTextHeight(label_, width - 2 * margin);
  MoveWindow(label_, margin, margin, width - 2 * margin, labelHeight, TRUE);
  // An empty label takes no gap of its own: with a margin of 4, a label 30 high puts the tree at
  // 38, no label at 4.
  int const top = margin + (labelHeight > 0 ? labelHeight + margin : 0);
  MoveWindow(tree_, margin, top, width - 2 * margin, height - margin - top, TRUE);
}
