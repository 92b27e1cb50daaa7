// The built-in commands a menu can hold. A built-in item's target is '|' followed by the
// character whose code is the command's number.
#pragma once

#include <windows.h>

struct BuiltinItem {
  int number;        // 1 to 7
  UINT insertCommand;  // the editor command that inserts it, 0 for none
  UINT captionText;  // string id of its caption
};

int const kBuiltinCount = 7;
extern BuiltinItem const kBuiltinItems[kBuiltinCount];

// The built-in entry of a number, or null outside 1 to 7.
BuiltinItem const* FindBuiltin(int number);
