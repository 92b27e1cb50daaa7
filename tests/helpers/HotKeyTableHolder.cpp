// Another process that takes the phone's hotkey table's lock, for the hotkey tests:
//
//   hotkey_table_holder die-changing
//       takes the lock, marks the table as being changed (the sequence number at the start of
//       the shared table goes odd, as a writer's does) and ends without letting go of either;
//       exit status 3 once it has done so
//   hotkey_table_holder hold TAKEN LET-GO
//       takes the lock, sets the named event TAKEN, waits (up to 30 s) for the named event
//       LET-GO, lets go; exit status 0
//
// Exit status 1 when the table, its lock or the events could not be had; 2 for a wrong call.
#include <windows.h>

#include <cwchar>

namespace {

HANDLE TakeLock() {
  HANDLE lock = CreateMutexW(nullptr, FALSE, L"PhoneHotKeyTableLock");
  if (!lock) return nullptr;
  DWORD const waited = WaitForSingleObject(lock, 5000);
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED ? lock : nullptr;
}

int DieChanging() {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"PhoneHotKeyTable");
  if (!mapping) return 1;
  auto* sequence = static_cast<LONG volatile*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
  if (!sequence || !TakeLock()) return 1;
  InterlockedIncrement(sequence);
  ExitProcess(3);
}

int Hold(wchar_t const* takenName, wchar_t const* letGoName) {
  HANDLE taken = OpenEventW(EVENT_MODIFY_STATE, FALSE, takenName);
  HANDLE letGo = OpenEventW(SYNCHRONIZE, FALSE, letGoName);
  HANDLE lock = taken && letGo ? TakeLock() : nullptr;
  if (!lock) return 1;
  SetEvent(taken);
  WaitForSingleObject(letGo, 30000);
  ReleaseMutex(lock);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"die-changing") == 0) return DieChanging();
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3]);
  return 2;
}
