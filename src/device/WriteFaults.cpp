// Registry writes, and the writes the tests make fail as the phone's storage can.
#include "device/Device.h"

#include <mutex>

namespace device {
namespace {

std::mutex failingLock;
std::wstring failing;

}  // namespace

void FailWritesNamed(std::wstring const& name) {
  std::lock_guard<std::mutex> const hold(failingLock);
  failing = name;
}

bool WriteFailsFor(wchar_t const* name) {
  std::lock_guard<std::mutex> const hold(failingLock);
  if (failing.empty()) return false;
  std::wstring const given = name && *name ? name : L"@";
  std::size_t const slash = given.find_last_of(L"\\/");
  return _wcsicmp(given.c_str() + (slash == std::wstring::npos ? 0 : slash + 1), failing.c_str()) == 0;
}

bool SetRegistryValue(HKEY key, wchar_t const* name, DWORD type, void const* data, DWORD size) {
  if (WriteFailsFor(name)) return false;
  return RegSetValueExW(key, name, 0, type, static_cast<BYTE const*>(data), size) == ERROR_SUCCESS;
}

}  // namespace device
