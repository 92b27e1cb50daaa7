#include <gtest/gtest.h>

#include <vector>

#include "menu/DrawnItems.h"
#include "menu/MenuItem.h"

namespace {

HTREEITEM Tree(int n) { return reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(0x1000 + 0x40 * n)); }

}  // namespace

// A partial rebuild forgets the entries of one popup and adds its entries again, the popup's own
// among them: the look-up must give the newest record, before and after the sort, and forget
// only what was removed.
TEST(DrawnItems, TheNewestRecordOfATreeItemWinsAndRemovalKeepsTheRest) {
  MenuItem first(L"a", L"", L"", kShortcut), second(L"b", L"", L"", kShortcut), other(L"c", L"", L"", kShortcut);
  DrawnItems drawn;
  for (int n : {7, 3, 9, 1, 5}) drawn.Add(Tree(n), &other);
  drawn.Add(Tree(4), &first);
  drawn.Sort();
  EXPECT_EQ(&first, drawn.Find(Tree(4)));
  EXPECT_EQ(nullptr, drawn.Find(Tree(2)));

  drawn.Remove({Tree(9), Tree(3), Tree(2), Tree(9)});  // one named twice, one never added
  drawn.Add(Tree(4), &second);  // added again by the rebuild, not sorted yet
  drawn.Add(Tree(11), &first);
  EXPECT_EQ(&second, drawn.Find(Tree(4))) << "before the sort";
  EXPECT_EQ(&first, drawn.Find(Tree(11)));
  drawn.Sort();
  EXPECT_EQ(&second, drawn.Find(Tree(4))) << "after the sort";
  EXPECT_EQ(5u, drawn.Size()) << "one entry per tree item";
  for (int n : {9, 3}) EXPECT_EQ(nullptr, drawn.Find(Tree(n))) << n;
  for (int n : {1, 5, 7}) EXPECT_EQ(&other, drawn.Find(Tree(n))) << n;

  drawn.Add(Tree(6), &first);
  drawn.Remove({Tree(6), Tree(1)});  // from the unsorted entries and the sorted ones
  EXPECT_EQ(nullptr, drawn.Find(Tree(6)));
  EXPECT_EQ(nullptr, drawn.Find(Tree(1)));
  EXPECT_EQ(&other, drawn.Find(Tree(7)));
  drawn.Clear();
  EXPECT_EQ(nullptr, drawn.Find(Tree(7)));
}
