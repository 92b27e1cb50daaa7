#include "device/HotKeys.h"

#include "device/Device.h"

#include <atomic>
#include <mutex>

namespace device {
namespace {

wchar_t const kTableName[] = L"PhoneHotKeyTable";
wchar_t const kLockName[] = L"PhoneHotKeyTableLock";
int const kMostHotKeys = 64;
// Marks events a process injected itself: the high half is this tag, the low half the process id.
ULONG_PTR const kHandedBackTag = 0x50480000ull << 32;

struct Entry {
  UINT vk;
  UINT modifiers;
  DWORD process;
  int id;
  UINT64 window;  // an HWND, the same size in every process
  UINT serial;    // new for each registration, kept when the same one is renewed
};

int const kMostOverrides = 32;

// A key a window's menu bar overrides: while the window is in front, it gets the key whoever
// holds it as a hotkey.
struct Override {
  UINT vk;
  UINT64 window;
};

struct Table {
  // Odd while a process changes the table, and grown by every change: the hook reads the table
  // without the lock and keeps what it read only when this stayed the same and even.
  LONG volatile sequence;
  LONG count;
  Entry entries[kMostHotKeys];
  UINT64 allKeys;  // the window that asks for every key (key capture) while it is in front
  UINT lastSerial;
  LONG overrideCount;
  Override overrides[kMostOverrides];
};

// The shared table, mapped once per process.
class SharedTable {
 public:
  SharedTable() {
    lock_ = CreateMutexW(nullptr, FALSE, kLockName);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table), kTableName);
    if (mapping_) table_ = static_cast<Table*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Table)));
  }
  Table* Lock() { return Take(5000) ? Begin() : nullptr; }
  void Unlock() {
    InterlockedIncrement(&table_->sequence);
    ReleaseMutex(lock_);
  }
  // For the hook, which never waits: when the table's sequence has stayed odd, the lock is
  // taken only if it is free (or its holder died), and the sequence made even again. True
  // when the table can be read again.
  bool RepairIfFree() {
    if (!Take(0)) return false;
    Begin();
    Unlock();
    return true;
  }

 private:
  bool Take(DWORD milliseconds) {
    if (!table_ || !lock_) return false;
    DWORD const waited = WaitForSingleObject(lock_, milliseconds);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  // With the lock held the sequence is even, unless a process died while it changed the table
  // (its lock came to us abandoned): the count it may have left half-changed is kept within
  // the table, and the sequence made even before it is made odd for this change. Otherwise
  // every reader would see an even number during this change and an odd one after it for good.
  Table* Begin() {
    if (table_->sequence & 1) {
      if (table_->count < 0) table_->count = 0;
      if (table_->count > kMostHotKeys) table_->count = kMostHotKeys;
      if (table_->overrideCount < 0) table_->overrideCount = 0;
      if (table_->overrideCount > kMostOverrides) table_->overrideCount = kMostOverrides;
      InterlockedIncrement(&table_->sequence);
    }
    InterlockedIncrement(&table_->sequence);
    return table_;
  }

 public:
  // The table for reading without the lock, or null.
  Table const* Unlocked() const { return table_; }

 private:
  HANDLE lock_ = nullptr;
  HANDLE mapping_ = nullptr;
  Table* table_ = nullptr;
};

SharedTable& Shared() {
  static SharedTable table;
  return table;
}

// Holds the table for one step.
class Locked {
 public:
  Locked() : table_(Shared().Lock()) {}
  ~Locked() {
    if (table_) Shared().Unlock();
  }
  Table* operator->() const { return table_; }
  explicit operator bool() const { return table_ != nullptr; }

 private:
  Table* table_;
};

HWND WindowOf(Entry const& entry) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(entry.window)); }

void RemoveAt(Table* table, int index) {
  table->entries[index] = table->entries[--table->count];
}

// Entries of windows that are gone free their keys.
void Prune(Table* table) {
  for (int i = table->count - 1; i >= 0; --i) {
    if (!IsWindow(WindowOf(table->entries[i]))) RemoveAt(table, i);
  }
}

bool ModifiersDown(UINT modifiers) {
  auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  if ((modifiers & MOD_ALT) && !down(VK_MENU)) return false;
  if ((modifiers & MOD_CONTROL) && !down(VK_CONTROL)) return false;
  if ((modifiers & MOD_SHIFT) && !down(VK_SHIFT)) return false;
  if ((modifiers & MOD_WIN) && !down(VK_LWIN) && !down(VK_RWIN)) return false;
  return true;
}

int const kReadAttempts = 100;

// What the hook needs of the table for one key: this process's entry for it whose modifiers are
// down, if any (none when the window in front overrides the key), and the window that takes
// every key. False when a writer kept changing the table while it was read.
bool ReadForKey(DWORD vk, Entry& found, UINT64& allKeys) {
  auto const inFront = static_cast<UINT64>(reinterpret_cast<UINT_PTR>(GetForegroundWindow()));
  Table const* table = Shared().Unlocked();
  if (!table) return false;
  // A writer holds the table for a few instructions, but a busy machine can pause it there: the
  // hook looks again for about a tenth of a second (never the lock's wait) before it gives up.
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    LONG const before = InterlockedCompareExchange(const_cast<LONG volatile*>(&table->sequence), 0, 0);
    if (before & 1) {
      if (attempt < 16) YieldProcessor();
      else Sleep(1);
      continue;
    }
    found = {};
    allKeys = table->allKeys;
    LONG const count = table->count < 0 ? 0 : (table->count > kMostHotKeys ? kMostHotKeys : table->count);
    for (LONG i = 0; i < count; ++i) {
      Entry const entry = table->entries[i];
      if (entry.vk == vk && entry.process == GetCurrentProcessId() && ModifiersDown(entry.modifiers)) {
        found = entry;
        break;
      }
    }
    LONG const overrides =
        table->overrideCount < 0 ? 0 : (table->overrideCount > kMostOverrides ? kMostOverrides : table->overrideCount);
    for (LONG i = 0; i < overrides && found.window; ++i) {
      Override const entry = table->overrides[i];
      if (entry.vk == vk && entry.window == inFront && inFront) found = {};
    }
    MemoryBarrier();
    if (InterlockedCompareExchange(const_cast<LONG volatile*>(&table->sequence), 0, 0) == before) return true;
  }
  return false;
}

// A sequence left odd by a writer that died keeps every reader out until the next change:
// the hook repairs it when nobody holds the lock, and reads again.
bool ReadForKeyOrRepair(DWORD vk, Entry& found, UINT64& allKeys) {
  if (ReadForKey(vk, found, allKeys)) return true;
  return Shared().RepairIfFree() && ReadForKey(vk, found, allKeys);
}

// The keys this process's hook reported down, each with the registration it reported to: a
// press of a key already down for the same registration is its auto-repeat. A key given to
// another owner and back again is a new registration, so a release the hook never saw (it went
// to the other owner) makes no later press a repeat.
struct HeldKey {
  bool down = false;
  UINT serial = 0;
};
HeldKey heldKeys[256];

bool TakeRepeat(Entry const& entry, bool release) {
  HeldKey& held = heldKeys[entry.vk & 0xFF];
  bool const repeat = !release && held.down && held.serial == entry.serial;
  held = {!release, entry.serial};
  return repeat;
}

// Never waits on the lock of another process: a key it cannot read the table for goes on as if
// nobody held it.
LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    auto const* key = reinterpret_cast<KBDLLHOOKSTRUCT const*>(lParam);
    bool const release = (key->flags & LLKHF_UP) != 0;
    ULONG_PTR const ownMark = kHandedBackTag | GetCurrentProcessId();
    Entry found = {};
    UINT64 everyKey = 0;
    if (key->dwExtraInfo != ownMark && ReadForKeyOrRepair(key->vkCode, found, everyKey)) {
      HWND const capturing = reinterpret_cast<HWND>(static_cast<UINT_PTR>(everyKey));
      bool const allKeys = capturing && IsWindow(capturing) && GetForegroundWindow() == capturing;
      HWND const target = !allKeys && found.window ? WindowOf(found) : nullptr;
      // Also while every key goes to key capture: a release it took is no longer down.
      bool const repeat = found.window && TakeRepeat(found, release);
      if (target) {
        // A key registered without MOD_KEYUP reports only its press.
        if (!release || (found.modifiers & kModKeyUp)) {
          UINT const reported =
              (found.modifiers & ~(kModKeyUp | kModRepeat)) | (release ? kModKeyUp : 0) | (repeat ? kModRepeat : 0);
          PostMessageW(target, WM_HOTKEY, found.id, MAKELPARAM(reported, found.vk));
        }
        return 1;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The process's hook, on a thread of its own so that it outlives the thread that registered.
// At the process's end the thread takes its hook out before it goes. A hook whose thread died
// with its process stays in the emulator's chain of hooks, where every key still goes to it
// first: the hooks behind it, those of the programs that were running before, were never called
// again (the shell's Home key went dead once Popdeck had exited).
class HookThread {
 public:
  ~HookThread() { Stop(); }
  void Start() {
    std::lock_guard<std::mutex> const lock(mutex_);
    if (thread_) return;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready_) return;
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &id_);
    if (!thread_) {
      CloseHandle(ready_);
      ready_ = nullptr;
      return;
    }
    // Until the hook is set, or the thread is gone: the event lives as long as the thread may set it.
    HANDLE const either[] = {ready_, thread_};
    WaitForMultipleObjects(2, either, FALSE, INFINITE);
  }
  void Stop() {
    std::lock_guard<std::mutex> const lock(mutex_);
    if (!thread_) return;
    // The thread's queue exists once it set its hook, so the quit message is not lost. Should the
    // thread not end, its hook is taken out here all the same.
    bool const ended = PostThreadMessageW(id_, WM_QUIT, 0, 0) && WaitForSingleObject(thread_, 2000) == WAIT_OBJECT_0;
    if (!ended && hook_) UnhookWindowsHookEx(hook_);
    CloseHandle(thread_);
    CloseHandle(ready_);
    thread_ = ready_ = nullptr;
    hook_ = nullptr;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    auto* owner = static_cast<HookThread*>(self);
    HHOOK const hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(nullptr), 0);
    owner->hook_ = hook;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists now
    SetEvent(owner->ready_);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (hook) UnhookWindowsHookEx(hook);
    return 0;
  }

  std::mutex mutex_;
  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
  HHOOK hook_ = nullptr;  // set by the thread before it signals `ready_`
  DWORD id_ = 0;
};

HookThread& TheHookThread() {
  static HookThread thread;
  return thread;
}

void StartHookThread() { TheHookThread().Start(); }

}  // namespace

bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  if (!IsWindow(window)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The hook first: a key listed for this process before its hook runs would pass it by.
  if (process == GetCurrentProcessId()) StartHookThread();
  {
    Locked table;
    if (!table) return false;
    Prune(table.operator->());
    int same = -1;
    for (int i = 0; i < table->count; ++i) {
      Entry const& entry = table->entries[i];
      bool const sameSlot = WindowOf(entry) == window && entry.id == id;
      if (entry.vk == vk && (entry.modifiers & ~kModKeyUp) == (modifiers & ~kModKeyUp) && !sameSlot) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return false;
      }
      if (sameSlot) same = i;
    }
    UINT serial = 0;
    if (same < 0) {
      if (table->count == kMostHotKeys) return false;
      same = table->count++;
    } else {
      Entry const& held = table->entries[same];
      if (held.vk == vk && held.modifiers == modifiers && held.process == process) serial = held.serial;  // renewed
    }
    if (serial == 0) {
      serial = ++table->lastSerial;
      if (serial == 0) serial = ++table->lastSerial;
    }
    table->entries[same] = {vk, modifiers, process, id, reinterpret_cast<UINT_PTR>(window), serial};
  }
  return true;
}

bool UnregisterHotKey(HWND window, int id) {
  Locked table;
  if (!table) return false;
  for (int i = 0; i < table->count; ++i) {
    if (WindowOf(table->entries[i]) == window && table->entries[i].id == id) {
      RemoveAt(table.operator->(), i);
      return true;
    }
  }
  return false;
}

bool UnregisterFunc1(UINT, UINT vk) {
  Locked table;
  if (!table) return false;
  bool removed = false;
  for (int i = table->count - 1; i >= 0; --i) {
    if (table->entries[i].vk == vk) {
      RemoveAt(table.operator->(), i);
      removed = true;
    }
  }
  return removed;
}

void StopKeyHook() { TheHookThread().Stop(); }

HWND HotKeyOwner(UINT vk) {
  Locked table;
  for (int i = 0; table && i < table->count; ++i) {
    if (table->entries[i].vk == vk && IsWindow(WindowOf(table->entries[i]))) return WindowOf(table->entries[i]);
  }
  return nullptr;
}

void KeybdEvent(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags & KEYEVENTF_KEYUP;
  input.ki.dwExtraInfo = kHandedBackTag | GetCurrentProcessId();
  SendInput(1, &input, sizeof(input));
}

}  // namespace device

namespace device {

void AllKeys(HWND window, bool on) {
  Locked table;
  if (table) table->allKeys = on ? reinterpret_cast<UINT_PTR>(window) : 0;
}

void OverrideKeyInFront(HWND window, UINT vk) {
  Locked table;
  if (!table || !IsWindow(window)) return;
  auto const wanted = static_cast<UINT64>(reinterpret_cast<UINT_PTR>(window));
  // Windows that are gone free their places.
  for (LONG i = table->overrideCount - 1; i >= 0; --i) {
    Override const& entry = table->overrides[i];
    if (entry.window == wanted && entry.vk == vk) return;
    if (!IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(entry.window))))
      table->overrides[i] = table->overrides[--table->overrideCount];
  }
  if (table->overrideCount < kMostOverrides) table->overrides[table->overrideCount++] = {vk, wanted};
}

}  // namespace device
