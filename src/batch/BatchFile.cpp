/*
 * Finds, runs, loads and saves batch files, in which the first character of a line picks the
 * command and the rest is its argument. Running reads the file, splits it into lines and passes
 * each to RunLine, which calls a BatchActions object; the one supplied here acts on the device.
 * The editor's path turns the same lines into Command records and encodes them back when saving.
 */
#include "batch/BatchFile.h"

#include "support/Program.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "support/Files.h"

namespace {

// A batch file is a few short lines; a bigger file is read only this far.
DWORD const kLargestBatchFile = 1024 * 1024;

std::wstring Wide(std::u16string const& text) { return std::wstring(text.begin(), text.end()); }

// The results of the system calls are ignored, so a command that fails does not stop the batch.
// Copy replaces an existing target, as its last argument is FALSE.
class DeviceActions : public BatchActions {
 public:
  void Open(std::wstring const& file, std::wstring const& parameters) override {
    device::ShellOpen(file.c_str(), parameters.c_str());
  }
  void Wait(DWORD milliseconds) override { Sleep(milliseconds); }
  void Key(BYTE vk, DWORD flags) override { device::KeybdEvent(vk, vk, flags, 0); }
  void Delete(std::wstring const& path) override { DeleteFileW(path.c_str()); }
  void Copy(std::wstring const& from, std::wstring const& to) override { CopyFileW(from.c_str(), to.c_str(), FALSE); }
  void Beep() override { MessageBeep(0); }
};

void RunLine(std::u16string const& line, BatchActions& actions) {
  // Must come first: both the substr(1) and the line[0] below need at least one character.
  if (line.empty()) return;
  std::u16string_view const text = std::u16string_view(line).substr(1);
  switch (line[0]) {
    case u'R':
    case u'r': {
      batchfile::Fields const fields = batchfile::SplitFields(text);
      actions.Open(Wide(fields.first), Wide(fields.second));
      break;
    }
    case u'S':
    case u's':
      // A number below 1 waits nothing (as a DWORD it would be a wait of weeks).
      if (long const milliseconds = batchfile::ReadNumber(text); milliseconds > 0)
        actions.Wait(static_cast<DWORD>(milliseconds));
      break;
    case u'K':
    case u'k':
    case u'D':
    case u'd':
    case u'U':
    case u'u': {
      long const number = batchfile::ReadNumber(text);
      if (number == 0) break;
      BYTE const vk = static_cast<BYTE>(number & 0xFF);
      // Setting bit 0x20 makes the letter lower case: K (0x4B) becomes k (0x6B). With the number
      // 13, k presses and releases key 13, d only presses it and u only releases it.
      char16_t const type = line[0] | 0x20;
      if (type != u'u') actions.Key(vk, device::kKeyEventSilent);
      if (type != u'd') actions.Key(vk, KEYEVENTF_KEYUP | device::kKeyEventSilent);
      break;
    }
    case u'X':
    case u'x': actions.Delete(Wide(std::u16string(text))); break;
    case u'C':
    case u'c': {
      batchfile::Fields const fields = batchfile::SplitFields(text);
      // A copy without exactly two fields is skipped, while the open command above takes whatever
      // fields there are.
      if (fields.count == 2) actions.Copy(Wide(fields.first), Wide(fields.second));
      break;
    }
    case u'B':
    case u'b': actions.Beep(); break;
    default: break;
  }
}

}  // namespace

BatchActions& DeviceBatchActions() {
  // The object has no fields, so one instance can serve every caller.
  static DeviceActions actions;
  return actions;
}

std::wstring BatchFilePath(std::wstring const& name) {
  wchar_t path[MAX_PATH] = {};
  if (!ProgramFolder(path, true)) return {};
  // The folder already ends in a backslash, so the parts are simply appended. The first one that
  // does not fit gives the empty result.
  if (!JoinPath(path, MAX_PATH, L"toolkit\\") || !JoinPath(path, MAX_PATH, name.c_str()) || !JoinPath(path, MAX_PATH, L".btr"))
    return {};
  return path;
}

bool IsBatchName(wchar_t const* name) {
  // The cast relies on wchar_t being 16 bits wide, as it is on this platform.
  return name && batchfile::IsBatchName(std::u16string_view(reinterpret_cast<char16_t const*>(name), wcslen(name))) &&
         !BatchFilePath(name).empty();
}

bool RunBatchFile(wchar_t const* path) { return RunBatchFile(path, DeviceBatchActions()); }

bool RunBatchFile(wchar_t const* path, BatchActions& actions) {
  FileBytes bytes;
  if (!ReadFileBytes(path, bytes, kLargestBatchFile)) return false;
  // The whole text is in memory before the first command runs, so a batch that deletes or replaces
  // its own file still runs to its end. The true below says that the file was read, not that its
  // commands succeeded.
  for (std::u16string const& line : batchfile::ReadLines(bytes.data(), bytes.size())) RunLine(line, actions);
  return true;
}

BatchLoad LoadBatchCommands(wchar_t const* path, std::vector<batchfile::Command>& commands, std::size_t* dropped) {
  // Cleared before anything can fail, so an early return never leaves the caller with old
  // commands.
  commands.clear();
  if (dropped) *dropped = 0;
  FileBytes bytes;
  bool missing = false;
  // One byte past the limit tells a file that is too large from one that just fits.
  if (!ReadFileBytes(path, bytes, kLargestBatchFile + 1, &missing)) return missing ? BatchLoad::kMissing : BatchLoad::kUnreadable;
  if (bytes.size() > kLargestBatchFile) return BatchLoad::kUnreadable;
  for (std::u16string const& line : batchfile::ReadLines(bytes.data(), bytes.size())) {
    batchfile::Command command;
    if (batchfile::LoadLine(line, command)) commands.push_back(std::move(command));
    else if (dropped && !line.empty()) ++*dropped;
  }
  return BatchLoad::kRead;
}

bool SaveBatchCommands(wchar_t const* path, std::vector<batchfile::Command> const& commands) {
  return ReplaceFileWith(path, batchfile::EncodeFile(commands));
}
