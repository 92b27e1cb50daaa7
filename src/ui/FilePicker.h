// The program's own file and folder browser, for the keypad.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "resources/resource.h"
#include "ui/DialogBase.h"

class IconList;

struct FilePickerRequest {
  bool openMode = true;          // clear: save mode (a typed name)
  bool confirmOverwrite = false; // save mode: ask before an existing file is chosen
  bool mustExist = true;         // open mode: the chosen path must exist, as a folder exactly when foldersOnly
  bool foldersOnly = false;
  wchar_t* result = nullptr;           // 260 characters: the chosen full path
  wchar_t const* startFolder = nullptr;  // null or empty: "\"
  wchar_t const* filters = nullptr;      // NUL-separated, ended by an empty string, such as "*.lnk\0*.*\0"
  wchar_t const* initialFilter = nullptr;
  wchar_t const* title = nullptr;        // null or empty: "Select File"
};

// 1 when a path was chosen (and copied into request.result), else 0.
int PickFile(FilePickerRequest& request, HWND owner);

// Where browsing from a path's text starts: its folder (ending with '\', "\" without one) and
// the filter of its extension ("*.ext", empty without one). Both buffers hold 260 characters.
void BrowseStart(wchar_t const* text, wchar_t* folder, wchar_t* filter);

class FilePickerDialog : public ModalDialog<FilePickerDialog> {
 public:
  static UINT const kTemplate = IDD_FILE_PICKER;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;

  explicit FilePickerDialog(FilePickerRequest& request);
  ~FilePickerDialog() override;

  wchar_t const* Result() const { return result_; }

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  enum RowKind { kFileRow = 0, kFolderRow = 1, kUpRow = 2 };

  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnListKey(WPARAM key, LPARAM lParam);
  void ListFolder();
  void AddRow(wchar_t const* name, UINT kindText, RowKind kind, int icon);
  void OnSelectionChanged(NMLISTVIEW const& change);
  void Activate(bool ok);
  void Validate();
  bool Append(wchar_t* path, wchar_t const* tail) const;

  FilePickerRequest& request_;
  wchar_t result_[MAX_PATH] = {};
  wchar_t folder_[MAX_PATH] = L"\\";
  HWND list_ = nullptr;
  HWND filter_ = nullptr;
  WNDPROC listProc_ = nullptr;
  std::unique_ptr<IconList> icons_;
  DWORD lastKeyTick_ = 0;
  bool keyTaken_ = false;
};
