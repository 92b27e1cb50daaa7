/*
 * Shows the program's settings on a dialog page and takes them back when the user accepts. OnInit
 * fills the controls from settings_, then sizes them to their texts; Accept works on a copy of the
 * settings and stores it only after the delay, row count and hotkeys have passed their checks.
 * Skins travel as file paths in the settings but as bare names in the lists, with SelectSkin and
 * SkinSetting converting between the two. Auto-run is the exception: its state is the shortcut on
 * disk. The choice of Home screen keys is only stored here, not applied.
 */
#include "settings/OptionsDialog.h"

#include <commctrl.h>
#include <stdio.h>
#include <wchar.h>

#include <string>
#include <tuple>

#include "support/Program.h"
#include "device/Device.h"
#include "settings/HomeKeys.h"
#include "settings/Settings.h"
#include "ui/KeyCaptureDialog.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

UINT const kAutoRun = 1040, kUseKey = 1015, kHomeKeyList = 1111, kHomeKeySpin = 40259, kPaging = 1035,
           kRows = 1037, kDelay = 1024, kGroup0 = 1047, kSkin0 = 1026, kSkinList0 = 1045, kSkinSpin0 = 1041,
           kHotkey0 = 1021, kKey0 = 1022, kCapture0 = 1030, kGroup1 = 1048, kSkin1 = 1027, kSkinList1 = 1046,
           kSkinSpin1 = 1042, kHotkey1 = 1023, kKey1 = 1025, kCapture1 = 1031, kDelayLabel = 1052, kDelayUnit = 1053;

void Check(HWND dialog, UINT id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int Checked(HWND dialog, UINT id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void SetNumber(HWND dialog, UINT id, int value) {
  wchar_t text[16] = {};
  swprintf(text, 16, L"%d", value);
  SetDlgItemTextW(dialog, id, text);
}

// The field as wcstol reads it (blanks, a sign, digits; none gives 0); `empty` when it has no text.
long ReadNumber(HWND dialog, UINT id, bool* empty = nullptr) {
  wchar_t text[40] = {};
  GetDlgItemTextW(dialog, id, text, 40);
  if (empty) *empty = text[0] == L'\0';
  return wcstol(text, nullptr, 10);
}

}  // namespace

BOOL OptionsDialog::OnInit() {
  HWND const dialog = Window();
  // Read from the shortcut itself, so the box is right even when the shortcut was removed outside
  // the program.
  Check(dialog, kAutoRun, AutoRunIsOn());
  Check(dialog, kHotkey0, settings_.Enabled);
  Check(dialog, kHotkey1, settings_.Enabled2);
  Check(dialog, kUseKey, settings_.AutoRegister);
  Check(dialog, kSkin0, settings_.OwnerDrawEnabled);
  Check(dialog, kSkin1, settings_.OwnerDrawEnabled2);
  Check(dialog, kPaging, settings_.MultiRowsEnabled);

  HWND const homeKeys = GetDlgItem(dialog, kHomeKeyList);
  for (UINT text : {IDS_RIGHT_SOFT_KEY, IDS_LEFT_SOFT_KEY, IDS_BOTH_SOFT_KEYS}) {
    wchar_t entry[kTextCapacity] = {};
    LoadText(entry, text);
    if (entry[0]) SendMessageW(homeKeys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // The stored number is the list index itself (0 right, 1 left, 2 both), so the order in which
  // the three texts are added must not change.
  SendMessageW(homeKeys, LB_SETCURSEL, settings_.UsingLeftKey, 0);
  skins_[0] = GetDlgItem(dialog, kSkinList0);
  skins_[1] = GetDlgItem(dialog, kSkinList1);
  FillSkinLists();
  SelectSkin(skins_[0], settings_.SkinName);
  SelectSkin(skins_[1], settings_.SkinName2);

  // A key of 0 means none is set and leaves the field empty, which Accept refuses while that
  // hotkey's box is checked.
  if (settings_.Key) SetNumber(dialog, kKey0, settings_.Key);
  if (settings_.Key2) SetNumber(dialog, kKey1, settings_.Key2);
  SetNumber(dialog, kDelay, settings_.Delay);
  // Four digits are enough for the longest delay that Accept takes, 5000.
  SendDlgItemMessageW(dialog, kDelay, EM_LIMITTEXT, 4, 0);
  SetNumber(dialog, kRows, settings_.RowsNum);

  LayOut();
  // The spinners are attached after LayOut, when the lists have their final places and widths.
  device::MakeSpinner(homeKeys, GetDlgItem(dialog, kHomeKeySpin));
  device::MakeSpinner(skins_[0], GetDlgItem(dialog, kSkinSpin0));
  device::MakeSpinner(skins_[1], GetDlgItem(dialog, kSkinSpin1));
  return TRUE;
}

// One layout, made now: the page scrolls rather than following later sizes. Each row's
// controls are as wide as their texts in the page's font, one after another; the lists and
// groups reach the page's right edge (the scroll bar lies outside the client area).
void OptionsDialog::LayOut() {
  HWND const dialog = Window();
  RECT client;
  GetClientRect(dialog, &client);
  int const right = client.right;
  int const gap = Scaled(4);
  int const box = GetSystemMetrics(SM_CXMENUCHECK) + Scaled(8);         // a check box's box and the space after it
  auto item = [dialog](UINT id) { return GetDlgItem(dialog, id); };
  auto left = [dialog, &item](UINT id) { return static_cast<int>(ClientPlacement(item(id), dialog).left); };
  // These helpers hand back what PlaceAcross returns, the right edge of the placed control, so
  // calls can be nested: the result of one, plus a gap, is the x of the next.
  auto checkBox = [&](UINT id) { return PlaceAcross(item(id), dialog, left(id), box + TextWidth(item(id))); };
  auto label = [&](UINT id, int x) { return PlaceAcross(item(id), dialog, x, TextWidth(item(id)) + Scaled(2)); };
  // A number field as wide as its widest number, its margins and its borders.
  auto number = [&](UINT id, int x, wchar_t const* widest) {
    HWND const edit = item(id);
    RECT window, inside;
    GetWindowRect(edit, &window);
    GetClientRect(edit, &inside);
    DWORD const margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    // The part of the field that cannot hold digits: borders (window width less client width),
    // both text margins and a little slack. A window of 60 with a client width of 58 and margins
    // of 3 gives 2 + 6 + Scaled(3).
    int const frame = (window.right - window.left) - inside.right + LOWORD(margins) + HIWORD(margins) + Scaled(3);
    return PlaceAcross(edit, dialog, x, frame + TextWidth(edit, widest));
  };

  checkBox(kAutoRun);
  checkBox(kUseKey);
  number(kRows, checkBox(kPaging) + gap, L"00");
  // The delay's label, field and unit on one row; on a page too narrow for that, the field and
  // its unit go on a row of their own under the label, and everything below moves down.
  int const limit = right - left(kGroup0);  // as much room on the right as on the left
  // The innermost call runs first: label, then field, then unit. All three are already placed when
  // the unit's right edge is compared with the limit, so a row that is too wide has to be laid out
  // again below.
  if (label(kDelayUnit, number(kDelay, label(kDelayLabel, left(kDelayLabel)) + gap, L"0000") + gap) > limit) {
    RECT const field = ClientPlacement(item(kDelay), dialog);
    int const drop = field.bottom - field.top + gap;
    // Moves down each child whose top is level with the field or lower, the field included, by the
    // field's height plus the gap: a field 20 high with a gap of 4 moves them by 24. The label
    // stays behind. MoveWindow keeps the order of the children, so the walk neither skips nor
    // repeats one.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT const rect = ClientPlacement(child, dialog);
      if (rect.top >= field.top && child != item(kDelayLabel))
        MoveWindow(child, rect.left, rect.top + drop, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    // The row is now free of the label, so the field starts at the label's left edge and the unit
    // follows it.
    label(kDelayUnit, number(kDelay, left(kDelayLabel), L"0000") + gap);
  }
  for (UINT group : {kGroup0, kGroup1}) StretchToRightEdge(item(group), dialog, right, left(group));
  for (UINT list : {kHomeKeyList, kSkinList0, kSkinList1}) StretchToRightEdge(item(list), dialog, right, left(list));
  // Five digits give room for any 16-bit key number; the capture button then starts just after the
  // field, wherever that ends.
  for (auto [check, key, capture] : {std::tuple{kHotkey0, kKey0, kCapture0}, std::tuple{kHotkey1, kKey1, kCapture1}}) {
    checkBox(check);
    int const keyRight = number(key, left(key), L"00000");
    PlaceAcross(item(capture), dialog, keyRight + gap, TextWidth(item(capture)) + Scaled(16));
  }
  for (UINT id : {kSkin0, kSkin1}) checkBox(id);
}

void OptionsDialog::FillSkinLists() {
  wchar_t text[kTextCapacity] = {};
  LoadText(text, IDS_DEFAULT_SKIN);
  // Added before the files because SelectSkin and SkinSetting take index 0 for the default skin.
  for (HWND list : skins_) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  std::wstring const pattern = std::wstring(folder) + L"skins\\*.cfg";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The lists show names without the extension, "blue" for "blue.cfg"; SkinSetting puts folder
    // and extension back.
    if (wchar_t* dot = wcsrchr(entry.cFileName, L'.')) *dot = L'\0';
    for (HWND list : skins_) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.cFileName));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

void OptionsDialog::SelectSkin(HWND list, std::wstring const& setting) {
  if (setting.empty()) {
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    return;
  }
  // Reduces a stored path to the text shown in the list: "\skins\blue.cfg" becomes "blue.cfg",
  // then "blue". A setting without a backslash is used from its start.
  std::wstring name = setting.substr(setting.find_last_of(L'\\') == std::wstring::npos ? 0 : setting.find_last_of(L'\\') + 1);
  if (size_t const dot = name.find_last_of(L'.'); dot != std::wstring::npos) name.resize(dot);
  // The first entry after "Default" (then from the top) whose text begins with the name.
  if (SendMessageW(list, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())) == LB_ERR)
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

BOOL OptionsDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case kCapture0: CaptureInto(kKey0); return TRUE;
    case kCapture1: CaptureInto(kKey1); return TRUE;
    case IDM_CANCEL: Close(Window(), 2); return TRUE;
    case IDOK:
    case IDM_OK: Accept(); return TRUE;
    default: return FALSE;
  }
}

// A capture that was cancelled, or that brought key 0, leaves the field's text as it was.
void OptionsDialog::CaptureInto(UINT edit) {
  KeyCaptureDialog capture;
  if (capture.DoModal(Window()) == 1 && capture.Key() != 0) SetNumber(Window(), edit, static_cast<int>(capture.Key()));
}

std::wstring OptionsDialog::SkinSetting(HWND list) const {
  LRESULT const selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // The empty string stands for the default skin, and SelectSkin turns it back into index 0.
  if (selected == LB_ERR || selected == 0) return {};
  wchar_t name[MAX_PATH] = {};
  // LB_GETTEXT is given no buffer size, so the length is asked first: at most 259 characters and
  // the terminator fit.
  if (SendMessageW(list, LB_GETTEXTLEN, selected, 0) >= MAX_PATH ||
      SendMessageW(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(name)) == LB_ERR)
    return {};
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  return std::wstring(folder) + L"skins\\" + name + L".cfg";
}

// Every field is read and checked first; a check that fails leaves the dialog open and the
// settings (and the auto-run shortcut) as they were, so that Cancel afterwards changes nothing.
void OptionsDialog::Accept() {
  HWND const dialog = Window();
  Settings chosen = settings_;
  long const delay = ReadNumber(dialog, kDelay);
  // 0 is accepted besides 50 to 5000, and an empty field reads as 0. For 49 or 5001 the focus
  // returns to the field without a message.
  if (delay != 0 && (delay < 50 || delay > 5000)) {
    SetFocus(GetDlgItem(dialog, kDelay));
    return;
  }
  long const rows = ReadNumber(dialog, kRows);
  // An empty field reads as 0 and is refused here too.
  if (rows < 2 || rows > 20) {
    SetDlgItemTextW(dialog, kRows, L"");
    SetFocus(GetDlgItem(dialog, kRows));
    ShowMessage(dialog, IDS_ROWS_RANGE, IDS_WARNING);
    return;
  }
  chosen.RowsNum = static_cast<int>(rows);
  chosen.Delay = static_cast<int>(delay);
  LRESULT const homeKey = SendDlgItemMessageW(dialog, kHomeKeyList, LB_GETCURSEL, 0, 0);
  chosen.UsingLeftKey = homeKey == LB_ERR ? 0 : static_cast<int>(homeKey);
  struct Hotkey {
    UINT check, edit;
    int* key;
    int* enabled;
  } const hotkeys[] = {{kHotkey0, kKey0, &chosen.Key, &chosen.Enabled},
                       {kHotkey1, kKey1, &chosen.Key2, &chosen.Enabled2}};
  for (Hotkey const& hotkey : hotkeys) {
    // The number is read only for a checked hotkey; an unchecked one keeps its earlier key, so it
    // is still there when the hotkey is turned on again.
    if (Checked(dialog, hotkey.check)) {
      bool empty = false;
      long const key = ReadNumber(dialog, hotkey.edit, &empty);
      if (empty) {
        SetFocus(GetDlgItem(dialog, hotkey.edit));
        return;
      }
      *hotkey.key = static_cast<int>(key);
    }
    *hotkey.enabled = Checked(dialog, hotkey.check);
  }
  chosen.AutoRegister = Checked(dialog, kUseKey);
  chosen.OwnerDrawEnabled = Checked(dialog, kSkin0);
  chosen.OwnerDrawEnabled2 = Checked(dialog, kSkin1);
  chosen.MultiRowsEnabled = Checked(dialog, kPaging);
  chosen.SkinName = SkinSetting(skins_[0]);
  chosen.SkinName2 = SkinSetting(skins_[1]);
  bool const autoRun = Checked(dialog, kAutoRun) != 0;
  // Done after the last check that can return, as it changes the disk at once. A failure is told
  // to the user but does not hold back the other settings.
  if (!SetAutoRun(autoRun)) TellAutoRunNotSet(dialog, autoRun);
  settings_ = chosen;
  // The result 1 tells the dialog's caller that settings were accepted; Cancel closes with 2.
  Close(dialog, 1);
}
