// A fault planted on purpose, so that a test can see the guard heap stop a program: a program
// linked with the guard heap and started with GUARD_HEAP_PLANT set makes that fault as it
// starts. A program without the guard heap has none of this and runs on.
#include <windows.h>

#include <cstring>

namespace {

// Through a volatile pointer, so that the compiler keeps every access.
void Plant(char const* fault) {
  if (std::strcmp(fault, "after-free") == 0) {
    char volatile* volatile block = new char[24];
    delete[] const_cast<char*>(block);
    char const read = block[8];
    (void)read;
  } else if (std::strcmp(fault, "past-end") == 0) {
    char volatile* volatile block = new char[32];
    block[32] = 1;
    delete[] const_cast<char*>(block);
  } else if (std::strcmp(fault, "past-end-unaligned") == 0) {
    // 13 bytes: the write lands in the bytes that keep the block aligned, seen at the delete.
    char volatile* volatile block = new char[13];
    block[13] = 1;
    delete[] const_cast<char*>(block);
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
