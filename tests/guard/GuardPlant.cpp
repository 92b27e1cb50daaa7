// A fault planted on purpose, so that a test can see the guard heap stop a program: a program
// linked with the guard heap and started with GUARD_HEAP_PLANT set makes that fault as it
// starts. A program without the guard heap has none of this and runs on.
#include "GuardPlant.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <new>

namespace guard_plant {

// Each does something after its new or delete, so that the call stays a call of its own.
Planted* MakeForThePlant() {
  Planted* planted = new Planted;
  *static_cast<char volatile*>(planted->bytes) = 0;
  return planted;
}

void DeleteForThePlant(Planted* planted) {
  delete planted;
  static int volatile deleted = 0;
  deleted = deleted + 1;
}

namespace {

LRESULT CALLBACK DeletingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto const* notice = reinterpret_cast<NMTREEVIEWW const*>(lParam);
    if (notice->hdr.code == TVN_DELETEITEMW) delete reinterpret_cast<Planted*>(notice->itemOld.lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void DeleteThroughATreeView(Planted* planted) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DeletingParent;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"GuardPlantParent";
  RegisterClassW(&windowClass);
  HWND const parent = CreateWindowExW(0, L"GuardPlantParent", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
  HWND const tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD, 0, 0, 100, 100, parent, nullptr, windowClass.hInstance, nullptr);
  TVINSERTSTRUCTW insert = {};
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_PARAM | TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(L"planted");
  insert.item.lParam = reinterpret_cast<LPARAM>(planted);
  auto const item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  DestroyWindow(parent);
}

}  // namespace guard_plant

namespace {

using guard_plant::DeleteForThePlant;
using guard_plant::MakeForThePlant;

// A read that the compiler puts inside its caller, for the report's inlined frames.
[[gnu::always_inline]] inline char ReadInlined(char volatile* block, int at) { return block[at]; }

// Through volatile pointers, so that the compiler keeps every access.
void Plant(char const* fault) {
  if (std::strcmp(fault, "after-free") == 0) {
    guard_plant::Planted* volatile planted = MakeForThePlant();
    DeleteForThePlant(planted);
    char const read = ReadInlined(planted->bytes, 8);
    (void)read;
  } else if (std::strcmp(fault, "after-free-in-tree-view") == 0) {
    guard_plant::Planted* volatile planted = MakeForThePlant();
    guard_plant::DeleteThroughATreeView(planted);
    char const read = ReadInlined(planted->bytes, 8);
    (void)read;
  } else if (std::strcmp(fault, "past-end") == 0) {
    char volatile* volatile block = new char[32];
    block[32] = 1;
    delete[] const_cast<char*>(block);
  } else if (std::strcmp(fault, "past-end-unaligned") == 0) {
    // 13 bytes: the byte after them is the guard's in the forward mode, the pattern's in the
    // backward mode (seen at the delete).
    char volatile* volatile block = new char[13];
    block[13] = 1;
    delete[] const_cast<char*>(block);
  } else if (std::strcmp(fault, "read-past-caption") == 0) {
    // A caption of 12 characters and its end, read one character too far.
    wchar_t volatile* volatile caption = new wchar_t[13];
    wchar_t const read = caption[13];
    (void)read;
    delete[] const_cast<wchar_t*>(caption);
  } else if (std::strcmp(fault, "before-start") == 0) {
    char volatile* volatile block = new char[24];
    char const read = block[-40];
    (void)read;
    delete[] const_cast<char*>(block);
  } else if (std::strcmp(fault, "write-before-start") == 0) {
    char volatile* volatile block = new char[4000];
    block[-1] = 1;
    delete[] const_cast<char*>(block);
  } else if (std::strcmp(fault, "delete-of-new-array") == 0) {
    void* volatile block = ::operator new[](40);
    ::operator delete(block);
  } else if (std::strcmp(fault, "delete-array-of-new") == 0) {
    void* volatile block = ::operator new(40);
    ::operator delete[](block);
  }
}

struct PlantAtStart {
  PlantAtStart() {
    char fault[32] = {};
    DWORD const length = GetEnvironmentVariableA("GUARD_HEAP_PLANT", fault, sizeof(fault));
    if (length > 0 && length < sizeof(fault)) Plant(fault);
  }
} const plantAtStart;

}  // namespace
