// Running batch files from real files against a recording set of actions, and the real
// file actions for copy and delete.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "batch/BatchFile.h"

namespace {

class Recorder : public BatchActions {
 public:
  void Open(std::wstring const& file, std::wstring const& parameters) override {
    log.push_back(L"open " + file + L" [" + parameters + L"]");
  }
  void Wait(DWORD milliseconds) override {
    clock += milliseconds;
    log.push_back(L"wait " + std::to_wstring(milliseconds));
  }
  void Key(BYTE vk, DWORD flags) override {
    log.push_back(L"key " + std::to_wstring(vk) + ((flags & KEYEVENTF_KEYUP) ? L" up" : L" down") +
                  ((flags & 4) ? L" silent" : L""));
  }
  void Delete(std::wstring const& path) override { log.push_back(L"delete " + path); }
  void Copy(std::wstring const& from, std::wstring const& to) override { log.push_back(L"copy " + from + L" " + to); }
  void Beep() override { log.push_back(L"beep"); }

  DWORD clock = 0;
  std::vector<std::wstring> log;
};

std::wstring TempPath(wchar_t const* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

void WriteUtf16(std::wstring const& path, std::wstring const& text, bool mark = true) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (mark) WriteFile(file, "\xFF\xFE", 2, &written, nullptr);
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * 2), &written, nullptr);
  CloseHandle(file);
}

using Log = std::vector<std::wstring>;

}  // namespace

TEST(BatchRunner, EveryCommandRunsInOrder) {
  std::wstring const path = TempPath(L"popdeck-run.btr");
  WriteUtf16(path,
             L"r\\windows\\tmail.exe,-x,-y\r\nR,\\a.exe\r\ns 250\r\nS0\r\nsabc\r\ns-1\r\ns-99999\r\nk368\r\nk256\r\nD65\r\nu65\r\n"
             L"x\\a,b\r\nc\\from\r\nC\\from,\\to\r\nbzz\r\n?what\r\n\r\n");
  Recorder actions;
  ASSERT_TRUE(RunBatchFile(path.c_str(), actions));
  EXPECT_EQ((Log{L"open \\windows\\tmail.exe [-x]", L"open \\a.exe []", L"wait 250", L"key 112 down silent",
                 L"key 112 up silent", L"key 0 down silent", L"key 0 up silent", L"key 65 down silent",
                 L"key 65 up silent", L"delete \\a,b", L"copy \\from \\to", L"beep"}),
            actions.log);
  EXPECT_EQ(250u, actions.clock) << "Sleep goes through the clock";
  DeleteFileW(path.c_str());
}

TEST(BatchRunner, MissingFilesRunNothingAndAMarkOnlyFileIsEmpty) {
  Recorder actions;
  EXPECT_FALSE(RunBatchFile(L"Z:\\no\\such\\file.btr", actions));
  std::wstring const path = TempPath(L"popdeck-empty.btr");
  WriteUtf16(path, L"");
  EXPECT_TRUE(RunBatchFile(path.c_str(), actions));
  EXPECT_TRUE(actions.log.empty());
  std::vector<batchfile::Command> commands;
  EXPECT_EQ(BatchLoad::kRead, LoadBatchCommands(path.c_str(), commands));
  EXPECT_TRUE(commands.empty());
  DeleteFileW(path.c_str());
}

TEST(BatchRunner, CopyReplacesAnExistingFileAndDeleteRemovesIt) {
  std::wstring const from = TempPath(L"popdeck-from.txt");
  std::wstring const to = TempPath(L"popdeck-to.txt");
  WriteUtf16(from, L"new", false);
  WriteUtf16(to, L"old one", false);
  std::wstring const path = TempPath(L"popdeck-copy.btr");
  WriteUtf16(path, L"c" + from + L"," + to + L"\r\nx" + from + L"\r\n");
  ASSERT_TRUE(RunBatchFile(path.c_str()));
  HANDLE file = CreateFileW(to.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  EXPECT_EQ(6u, GetFileSize(file, nullptr)) << "the copy replaced the longer file";
  CloseHandle(file);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(from.c_str()));
  for (auto const& name : {to, path}) DeleteFileW(name.c_str());
}

TEST(BatchRunner, SavingWritesLowerCaseLinesAndLoadsBack) {
  std::wstring const path = TempPath(L"popdeck-save.btr");
  WriteUtf16(path, L"R\\a.exe\r\nS 250\r\nBzz\r\nk0\r\n");
  std::vector<batchfile::Command> commands;
  ASSERT_EQ(BatchLoad::kRead, LoadBatchCommands(path.c_str(), commands));
  ASSERT_EQ(3u, commands.size());
  ASSERT_TRUE(SaveBatchCommands(path.c_str(), commands));
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  wchar_t text[64] = {};
  DWORD got = 0;
  ReadFile(file, text, sizeof(text) - 2, &got, nullptr);
  CloseHandle(file);
  EXPECT_EQ(std::wstring(L"\xFEFFr\\a.exe\r\ns 250\r\nb\r\n"), std::wstring(text, got / 2));
  DeleteFileW(path.c_str());
}
