// A process that dies in the middle of a change to the phone's hotkey table: it takes the
// table's lock, marks the table as being changed (the sequence number at the start of the
// shared table goes odd, as a writer's does), and ends without letting go of either.
// Exit status 3 once it has done so; 1 when the table or its lock could not be taken.
#include <windows.h>

int main() {
  HANDLE lock = CreateMutexW(nullptr, FALSE, L"PhoneHotKeyTableLock");
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"PhoneHotKeyTable");
  if (!lock || !mapping) return 1;
  auto* sequence = static_cast<LONG volatile*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
  if (!sequence) return 1;
  DWORD const waited = WaitForSingleObject(lock, 5000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return 1;
  InterlockedIncrement(sequence);
  ExitProcess(3);
}
