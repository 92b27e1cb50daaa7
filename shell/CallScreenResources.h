// Resource ids of the call screen "\Windows\cprog.exe".
#pragma once

// The soft-key bar, in the format the device layer's bar reads: the menu id, the number of
// buttons, then per button its image, command, state, style, label string, data and submenu.
#define IDR_CALL_BAR 101
#define CALLBAR_IMAGE_NONE 0xFFFE
#define CALLBAR_STATE_ENABLED 0x04
#define CALLBAR_STYLE_AUTOSIZE 0x10
#define CALLBAR_NO_SUBMENU 0xFFFF

// The right soft key.
#define IDM_CALL_IGNORE 40001

#define IDS_CALL_TITLE 1
#define IDS_CALL_UNKNOWN_CALLER 2
#define IDS_CALL_IGNORE 3
