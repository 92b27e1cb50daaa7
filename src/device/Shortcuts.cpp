// The phone's shortcut files and opening files through the shell.
#include "device/Device.h"
#include "device/ShortcutText.h"

#include <shellapi.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

namespace device {
namespace {

// Splits "\"program\" arguments" or "program arguments" into its two parts.
void SplitCommandLine(std::wstring const& line, std::wstring& program, std::wstring& arguments) {
  // `"\My Apps\a.exe" -x` gives `\My Apps\a.exe` and `-x`: quotes are dropped and the spaces
  // between the parts skipped. Without a closing quote the rest of the line is the program and the
  // arguments are empty.
  size_t start = line.find_first_not_of(L' ');
  if (start == std::wstring::npos) {
    program.clear();
    arguments.clear();
    return;
  }
  size_t end;
  if (line[start] == L'"') {
    end = line.find(L'"', start + 1);
    program = line.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
    end = end == std::wstring::npos ? line.size() : end + 1;
  } else {
    end = line.find(L' ', start);
    if (end == std::wstring::npos) end = line.size();
    program = line.substr(start, end - start);
  }
  size_t const rest = line.find_first_not_of(L' ', end);
  arguments = rest == std::wstring::npos ? std::wstring() : line.substr(rest);
}

bool IsShortcutPath(wchar_t const* path) {
  size_t const length = wcslen(path);
  return length > 4 && _wcsicmp(path + length - 4, L".lnk") == 0;
}

// The shell's box for a file it could not open.
void ShowOpenFailure(std::wstring const& file, DWORD error, bool noProgram) {
  std::wstring const text = OpenFailureText(file, error, noProgram);
  ShowMessageBox(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace

bool CreateShortcut(wchar_t const* path, wchar_t const* commandLine) {
  int const bytes = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  std::string line(static_cast<size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line.data(), bytes, nullptr, nullptr);
  std::string const text = ShortcutText(line);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool const fails = WriteFailsFor(path);
  auto const size = static_cast<DWORD>(fails ? text.size() / 2 : text.size());
  bool ok = WriteFile(file, text.data(), size, &written, nullptr) && written == size && !fails;
  ok = CloseHandle(file) && ok;
  // A part of a shortcut would still read as one (the auto-run would read as on) or run a
  // command cut short: it goes.
  if (!ok) DeleteFileW(path);
  return ok;
}

bool ReadShortcut(wchar_t const* path, wchar_t* commandLine, int capacity) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[2048] = {};
  DWORD got = 0;
  ReadFile(file, buffer, sizeof(buffer) - 1, &got, nullptr);
  CloseHandle(file);
  // After a failed read `got` is 0, and empty text has no '#', so it ends as a file that is no
  // shortcut.
  std::optional<std::string> const line = ParseShortcutText(std::string_view(buffer, got));
  if (!line) return false;
  // The terminating null is converted too, so `commandLine` must have room for it; a line that
  // does not fit gives 0 and so false.
  int const written = MultiByteToWideChar(CP_UTF8, 0, line->c_str(), -1, commandLine, capacity);
  return written > 0;
}

void ShellOpen(wchar_t const* file, wchar_t const* parameters) {
  std::wstring program = file ? file : L"";
  std::wstring arguments = parameters ? parameters : L"";
  wchar_t line[2048] = {};
  if (file && IsShortcutPath(file) && ReadShortcut(file, line, 2048)) {
    // A shortcut runs its command line, with the item's parameters after its own.
    std::wstring own;
    SplitCommandLine(line, program, own);
    if (!own.empty()) arguments = arguments.empty() ? own : own + L" " + arguments;
  }
  if (program.find(L'\\') == std::wstring::npos) {
    // A bare name is looked for in the phone's \Windows, its folder of programs.
    std::wstring candidate = L"\\Windows\\" + program;
    if (program.find(L'.') == std::wstring::npos) candidate += L".exe";
    if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) program = candidate;
  }
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.lpVerb = L"open";
  info.lpFile = program.c_str();
  info.lpParameters = arguments.c_str();
  info.lpDirectory = L"\\";
  info.nShow = SW_SHOW;
  // The shell says itself when a file cannot be opened. Its box is shown here, as every box
  // of the phone is, rather than by the desktop's shell: that one stayed where it was when the
  // screen turned, out of the narrower screen.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  if (!ShellExecuteExW(&info)) {
    DWORD const error = GetLastError();
    bool const noProgram = reinterpret_cast<INT_PTR>(info.hInstApp) == SE_ERR_NOASSOC;
    ShowOpenFailure(program, error, noProgram);
  }
}

std::wstring OpenFailureText(std::wstring const& file, DWORD error, bool noProgram) {
  if (noProgram) return L"No program opens \"" + file + L"\".";
  wchar_t words[512] = {};
  DWORD const length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      words, ARRAYSIZE(words), nullptr);
  if (length == 0) return L"\"" + file + L"\" cannot be opened.";
  // The system's words may name the file as %1; other inserts are not filled and go.
  std::wstring text;
  for (DWORD i = 0; i < length; ++i) {
    if (words[i] == L'%' && i + 1 < length && iswdigit(words[i + 1])) {
      DWORD end = i + 1;
      while (end < length && iswdigit(words[end])) ++end;
      if (end == i + 2 && words[i + 1] == L'1') text += L"\"" + file + L"\"";
      i = end - 1;
      continue;
    }
    text += words[i];
  }
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

}  // namespace device

namespace device {

// A null or blank line gives an empty program, and nothing is started.
void RunCommandLine(wchar_t const* commandLine) {
  std::wstring program, arguments;
  SplitCommandLine(commandLine ? commandLine : L"", program, arguments);
  if (!program.empty()) ShellOpen(program.c_str(), arguments.c_str());
}

}  // namespace device
