#include "menu/BuiltinItems.h"

#include "resources/resource.h"

BuiltinItem const kBuiltinItems[kBuiltinCount] = {
    {1, IDM_INSERT_SHUTDOWN, IDS_SHUT_DOWN, 5},
    {2, IDM_INSERT_RESTART, IDS_RESTART, 6},
    {3, 0, IDS_NEW_SMS, 0},
    {4, IDM_INSERT_BACKLIGHT, IDS_BACKLIGHT, 8},
    {5, IDM_INSERT_COPY, IDS_COPY, 9},
    {6, IDM_INSERT_PASTE, IDS_PASTE, 10},
    {7, IDM_INSERT_SHIFT, IDS_SHIFT, 10},
};

BuiltinItem const* FindBuiltin(int number) {
  if (number < 1 || number > kBuiltinCount) return nullptr;
  return &kBuiltinItems[number - 1];
}
