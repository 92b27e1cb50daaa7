// The functions that make and delete the block of the planted read after delete: a test finds
// them at the top of the report's "made at" and "deleted at" stacks.
#pragma once

namespace guard_plant {

// An object of 24 bytes, deleted as the program deletes its objects (a delete given the size).
struct Planted {
  char bytes[24];
};

[[gnu::noipa]] Planted* MakeForThePlant();
[[gnu::noipa]] void DeleteForThePlant(Planted* planted);
// Deletes `planted` as the program deletes a menu's records: a tree view item that holds it is
// deleted, and its parent deletes the record when the tree view tells it so.
[[gnu::noipa]] void DeleteThroughATreeView(Planted* planted);

}  // namespace guard_plant
