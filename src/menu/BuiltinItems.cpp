/*
 * Lists the built-in commands and finds one by its number.
 */
#include "menu/BuiltinItems.h"

#include "resources/resource.h"

// FindBuiltin reads number 3 from index 2, so rows must stay in number order without gaps.
BuiltinItem const kBuiltinItems[kBuiltinCount] = {
    {1, IDM_INSERT_SHUTDOWN, IDS_SHUT_DOWN},
    {2, IDM_INSERT_RESTART, IDS_RESTART},
    {3, 0, IDS_NEW_SMS},
    {4, IDM_INSERT_BACKLIGHT, IDS_BACKLIGHT},
    {5, IDM_INSERT_COPY, IDS_COPY},
    {6, IDM_INSERT_PASTE, IDS_PASTE},
    {7, IDM_INSERT_SHIFT, IDS_SHIFT},
};

BuiltinItem const* FindBuiltin(int number) {
  if (number < 1 || number > kBuiltinCount) return nullptr;
  return &kBuiltinItems[number - 1];
}
