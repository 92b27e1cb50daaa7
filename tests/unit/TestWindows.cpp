#include "TestWindows.h"

#include "menu/IconRefresh.h"
#include "menu/MenuEngine.h"

namespace testing_windows {

MenuEngine* iconEngine = nullptr;

namespace {

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto const* header = reinterpret_cast<NMHDR const*>(lParam);
    if (header->code == TVN_DELETEITEMW) DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW const*>(lParam));
    return 0;
  }
  if (message == UM_ICON_STEP) {
    RunIconStep(iconEngine, wParam, *reinterpret_cast<IconStep*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateOwner() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PopdeckTestOwner";
    RegisterClassW(&wc);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    registered = true;
  }
  return CreateWindowExW(0, L"PopdeckTestOwner", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 240, 300, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

HWND CreateTreeView(HWND parent) {
  return CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, 0, 200, 200,
                         parent, reinterpret_cast<HMENU>(1007), GetModuleHandleW(nullptr), nullptr);
}

HWND CreateListView(HWND parent, int rows) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 200,
                              200, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < rows; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<wchar_t*>(L"row");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  return list;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::wstring TreeText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

std::wstring TreeShape(HWND tree, HTREEITEM item) {
  auto next = [tree](HTREEITEM from, UINT relation) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
  };
  std::wstring shape = TreeText(tree, item);
  HTREEITEM child = next(item, TVGN_CHILD);
  if (!child) return shape;
  shape += L"(";
  for (bool first = true; child; child = next(child, TVGN_NEXT), first = false)
    shape += (first ? L"" : L",") + TreeShape(tree, child);
  return shape + L")";
}

std::vector<std::uint8_t> ReadBytes(std::wstring const& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

bool WriteBytes(std::wstring const& path, std::vector<std::uint8_t> const& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL const wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return CloseHandle(file) && wrote && written == bytes.size();
}

}  // namespace testing_windows
