// Undo and Redo in the editor with the keypad: the Edit menu's first entries, the menu file,
// the tree and the popup that the held key shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

// Plays a user at the keypad against the running program: keys go in, and the outcome is read back
// from the menu file's bytes, the tree control, the Edit menu's entries and the popup. Each
// fixture writes default.menu before it starts the program and keeps those bytes in `original`,
// against which later states are compared. UndoKeys follows one small delete through undo and
// redo; BigUndo follows a delete too large to keep. The program works in its own time, so nearly
// every step waits for its result before the next key is sent.
menufile::MenuRecord Record(std::uint32_t kind, std::u16string caption, std::u16string target = u"",
                            std::u16string parameters = u"") {
  return {kind, std::move(caption), std::move(target), std::move(parameters)};
}

// The number goes into both texts: u"777" gives the caption "Write to 777", which the tree and the
// file's shape show, and -to "777", which FirstEntryWritesTo later finds in the messaging window.
menufile::MenuRecord WriteTo(std::u16string number) {
  return Record(0, u"Write to " + number, u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"" + number + u"\"");
}

HWND Messaging() { return FindWindowW(L"PhoneMessaging", nullptr); }

// Menu 0 is "Popdeck" with the popup "Tools" (two shortcuts) and a shortcut after it; the record
// key shows it at once.
class UndoKeys : public PhoneTest {
 protected:
  // Settings and menu file are in place before program.Start, so the program finds them when it
  // comes up.
  void SetUp() override {
    ResetMenuFiles();
    ClearSettings();
    ASSERT_TRUE(SetSetting(L"Enabled", 1));
    ASSERT_TRUE(SetSetting(L"Key", VK_F10));
    ASSERT_TRUE(SetSetting(L"AutoRegister", 0));
    menufile::MenuFileWriter right;
    // Kind 1 opens a popup whose list runs until its EndList; kind 0 is a shortcut. The three
    // EndList calls below close Tools, Popdeck and the top level, in that order.
    right.Record(Record(1, u"Popdeck"));
    right.Record(Record(1, u"Tools"));
    right.Record(WriteTo(u"777"));
    right.Record(WriteTo(u"778"));
    right.EndList();
    right.Record(WriteTo(u"555"));
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    original = right.Bytes();
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    // The window can be visible before the key is registered. A press of F10 sent earlier would
    // not reach the editor, hence the separate and longer wait.
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F10) == editor; }, 15000)) << "the record key is taken";
    ASSERT_TRUE(InFront());
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    // EXPECT rather than ASSERT: a program that fails to close must not keep the settings and menu
    // files from being reset for the next test.
    EXPECT_TRUE(CloseProgramOf(Messaging()));
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    ClearSettings();
    ResetMenuFiles();
  }

  HWND Tree() const { return GetDlgItem(editor, 1007); }
  ::testing::AssertionResult InFront() {
    // Being in front is not enough: keys go to the focused window, and the tests steer the tree's
    // selection with them.
    if (WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the editor is not in front with its tree focused; " << PhoneState();
  }
  ::testing::AssertionResult FileIs(std::vector<std::uint8_t> const& bytes) {
    if (WaitUntil([&] { return ReadFileBytes(ProgramFolder() + L"default.menu") == bytes; }))
      return ::testing::AssertionSuccess();
    std::wstring const shape = MenuFileShape(L"default.menu");
    return ::testing::AssertionFailure() << "the file holds " << std::string(shape.begin(), shape.end());
  }
  // The Undo and Redo entries as the Edit menu shows them.
  ::testing::AssertionResult EntriesAre(std::wstring const& undo, std::wstring const& redo) {
    std::vector<std::wstring> entries;
    if (auto read = ReadSoftKeyEntries(VK_F2, 2, entries); !read) return read;
    // Reading the entries takes the menu through the soft key, so the tree must have the focus
    // back before the caller presses anything else.
    if (auto front = InFront(); !front) return front;
    if (entries == std::vector<std::wstring>{undo, redo}) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the entries are \"" << std::string(entries[0].begin(), entries[0].end())
                                         << "\" and \"" << std::string(entries[1].begin(), entries[1].end()) << "\"";
  }
  // The record key's popup, its first entry chosen with 1 (and, when it opens a popup, that
  // popup's first): the number the messaging program is asked to write to.
  ::testing::AssertionResult FirstEntryWritesTo(wchar_t const* number) {
    // With Tools in place the first 1 opens its popup and a second 1 runs "Write to 777"; with
    // Tools deleted the first 1 already runs "Write to 555".
    PressKey(VK_F10);
    if (auto shown = WaitForPopup(); !shown) return shown;
    PressKey('1');
    // A shortcut runs the messaging program; a popup opens beside the first.
    if (!WaitUntil([] { return Messaging() != nullptr || VisiblePopups() == 2; }))
      return ::testing::AssertionFailure() << "the first entry did nothing; " << PhoneState();
    // No messaging window here means the wait ended on two visible popups, so this 1 goes to the
    // inner one.
    if (!Messaging()) PressKey('1');
    if (!WaitUntil([] { return Messaging() != nullptr; }))
      return ::testing::AssertionFailure() << "nothing ran; " << PhoneState();
    wchar_t text[128] = {};
    // The window can exist before its text is filled in. A timeout needs no check of its own: the
    // text stays empty and the search below fails.
    WaitUntil([&] { return GetDlgItemTextW(Messaging(), 1, text, 128) > 0; });
    // Kept rather than returned at once, so that Messaging is closed and the editor is in front
    // again even when the number is wrong.
    bool const right = std::wstring(text).find(std::wstring(L"To: ") + number) != std::wstring::npos;
    if (!CloseProgramOf(Messaging())) return ::testing::AssertionFailure() << "Messaging stays";
    SetForegroundWindow(editor);
    if (auto front = InFront(); !front) return front;
    if (right) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Messaging shows " << std::string(text, text + wcslen(text));
  }

  Program program;
  HWND editor = nullptr;
  std::vector<std::uint8_t> original;
};

}  // namespace

TEST_F(UndoKeys, APopupDeletedComesBackWithUndoAndGoesAgainWithRedo) {
  ASSERT_TRUE(EntriesAre(L"Undo (grayed)", L"Redo (grayed)")) << "nothing to undo at the start";
  HWND const tree = Tree();
  LRESULT const items = SendMessageW(tree, TVM_GETCOUNT, 0, 0);

  // Tools (the root's first child): Edit > Delete, Yes.
  HTREEITEM const tools = TreeView_GetChild(tree, TreeView_GetRoot(tree));
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(tree) == tools; }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Write to 555)"; }));
  // Read only after the shape shows the delete on disk; these bytes are what Redo has to produce
  // again.
  std::vector<std::uint8_t> const deleted = ReadFileBytes(ProgramFolder() + L"default.menu");
  ASSERT_TRUE(InFront());
  // Three items go: Tools and its two shortcuts.
  EXPECT_EQ(items - 3, SendMessageW(tree, TVM_GETCOUNT, 0, 0));
  ASSERT_TRUE(FirstEntryWritesTo(L"555"));
  ASSERT_TRUE(EntriesAre(L"Undo Delete Tools", L"Redo (grayed)"));

  // Undo: the popup with its two shortcuts, selected; the file as it was; the popup again.
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_UNDO));
  ASSERT_TRUE(FileIs(original)) << "the file as it was, byte for byte";
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == items; }));
  // `tools` named the deleted item and cannot be used any more; the restored item is reached
  // through the selection, which Undo is expected to put on it.
  HTREEITEM const back = TreeView_GetSelection(tree);
  EXPECT_EQ(L"Tools", TreeItemText(tree, back)) << "the popup is selected";
  HTREEITEM const first = TreeView_GetChild(tree, back);
  EXPECT_EQ(L"Write to 777", TreeItemText(tree, first));
  EXPECT_EQ(L"Write to 778", TreeItemText(tree, TreeView_GetNextSibling(tree, first)));
  ASSERT_TRUE(FirstEntryWritesTo(L"777")) << "the held key's popup has Tools again";
  ASSERT_TRUE(EntriesAre(L"Undo (grayed)", L"Redo Delete Tools"));

  // Redo: gone again.
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_REDO));
  ASSERT_TRUE(FileIs(deleted));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == items - 3; }));
  ASSERT_TRUE(FirstEntryWritesTo(L"555"));
  ASSERT_TRUE(EntriesAre(L"Undo Delete Tools", L"Redo (grayed)"));
}

namespace {

// Menu 0 holds the popup "Big", whose records take more than Undo keeps (1 MB).
class BigUndo : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(NoKeySettings());
    menufile::MenuFileWriter right;
    right.Record(Record(1, u"Popdeck"));
    right.Record(Record(1, u"Big"));
    // Each record holds 105 + 6 + 300 = 411 UTF-16 units, or 822 bytes; 1500 of them make
    // 1,233,000 bytes of text, above the 1,048,576 of 1 MB.
    for (int i = 0; i < 1500; ++i)
      right.Record(Record(0, u"Item " + std::u16string(100, u'a' + i % 26), u"\\x.exe", std::u16string(300, u'p')));
    right.EndList();
    right.Record(Record(0, u"Small", u"\\small.exe"));
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    original = right.Bytes();
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == GetDlgItem(editor, 1007); }));
  }
  void TearDown() override {
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    ClearSettings();
    ResetMenuFiles();
  }

  // Edit > Delete on the selection, Yes; then the question about Undo, answered `answer`.
  ::testing::AssertionResult DeleteAnswering(char answer, std::wstring& question) {
    // `question` is set only once the Warning has appeared; on an earlier failure it keeps its old
    // value.
    if (auto chosen = ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE); !chosen) return chosen;
    if (auto shown = WaitForDialog(L"Confirm"); !shown) return shown;
    PressKey('Y');
    // Confirm has to be gone first, so that the next key answers the Warning and not this dialog.
    if (!WaitUntil([] { return FindTitled(L"Confirm") == nullptr; })) return ::testing::AssertionFailure() << "Confirm stays";
    if (auto shown = WaitForDialog(L"Warning"); !shown) return shown;
    // The text must be read before the answer closes the window that holds it.
    question = MessageText(FindTitled(L"Warning"));
    // The character serves as a virtual key code, which matches only for capitals: 'N' is the N
    // key, while 'n' (0x6E) would be VK_DECIMAL.
    PressKey(static_cast<WORD>(answer));
    if (!WaitUntil([] { return FindTitled(L"Warning") == nullptr; })) return ::testing::AssertionFailure() << "Warning stays";
    if (!WaitUntil([&] { return GetForegroundWindow() == editor; })) return ::testing::AssertionFailure() << PhoneState();
    return ::testing::AssertionSuccess();
  }

  Program program;
  HWND editor = nullptr;
  std::vector<std::uint8_t> original;
};

}  // namespace

TEST_F(BigUndo, ADeleteTooLargeToUndoIsAskedAboutBeforeItIsMade) {
  HWND const tree = GetDlgItem(editor, 1007);
  LRESULT const items = SendMessageW(tree, TVM_GETCOUNT, 0, 0);
  HTREEITEM const big = TreeView_GetChild(tree, TreeView_GetRoot(tree));
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(tree) == big; }));

  std::wstring question;
  ASSERT_TRUE(DeleteAnswering('N', question));
  EXPECT_NE(std::wstring::npos, question.find(L"KB")) << std::string(question.begin(), question.end());
  // "Nothing changed" cannot be waited for: the count and the file would match at once, even if a
  // delete were still on its way.
  ASSERT_TRUE(RoundTrip(editor));  // the Delete command has finished
  EXPECT_EQ(items, SendMessageW(tree, TVM_GETCOUNT, 0, 0)) << "No deletes nothing";
  EXPECT_EQ(original, ReadFileBytes(ProgramFolder() + L"default.menu"));

  // The refused delete left Big selected, so the same command aims at it again without moving the
  // selection.
  ASSERT_TRUE(DeleteAnswering('Y', question));
  ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Small)"; })) << "Yes deletes it";
  std::vector<std::wstring> entries;
  ASSERT_TRUE(ReadSoftKeyEntries(VK_F2, 2, entries));
  EXPECT_EQ((std::vector<std::wstring>{L"Undo (grayed)", L"Redo (grayed)"}), entries) << "it cannot be undone";
}
