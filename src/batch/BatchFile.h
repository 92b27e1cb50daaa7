// Batch files on the device: where they live, running one, and reading and writing them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "batch/BatchFormat.h"

// What a batch file's commands do. The program's own actions act on the phone; tests record.
class BatchActions {
 public:
  virtual void Open(std::wstring const& file, std::wstring const& parameters) = 0;
  virtual void Wait(DWORD milliseconds) = 0;
  virtual void Key(BYTE vk, DWORD flags) = 0;
  virtual void Delete(std::wstring const& path) = 0;
  virtual void Copy(std::wstring const& from, std::wstring const& to) = 0;
  virtual void Beep() = 0;

 protected:
  ~BatchActions() = default;
};

// The phone's own actions.
BatchActions& DeviceBatchActions();

// "<program folder>toolkit\<name>.btr", or empty when that path would not fit the platform's
// 260 characters.
std::wstring BatchFilePath(std::wstring const& name);
// Whether a typed name can name a batch file there (see batchfile::IsBatchName), its path
// within the platform's length.
bool IsBatchName(wchar_t const* name);

// Runs every command of the file in order; false when the file cannot be opened.
bool RunBatchFile(wchar_t const* path);
bool RunBatchFile(wchar_t const* path, BatchActions& actions);

// How a batch file was read for the editor.
enum class BatchLoad {
  kRead,        // whole
  kMissing,     // there is no such file: a new one may be written
  kUnreadable,  // it is there but could not be read whole (locked, denied, failing, too large)
};
// The commands the editor shows for a file (lines it cannot use are dropped, and counted in
// `dropped` when given, blank lines aside); none unless the file was read whole.
BatchLoad LoadBatchCommands(wchar_t const* path, std::vector<batchfile::Command>& commands,
                            std::size_t* dropped = nullptr);
// Writes the commands through a temporary file, so a failed save leaves the old file whole.
bool SaveBatchCommands(wchar_t const* path, std::vector<batchfile::Command> const& commands);
