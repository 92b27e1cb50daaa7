// The menu file reader: any bytes are read without a fault; what was read, written again,
// reads as the same tree; a file cut short reads as the start of the same tree. A file taken
// as a whole menu (an earlier menu that may be restored) is one sound tree, and a tree of one
// root written by the program is always taken as whole.
#include "MenuTree.h"
#include "menu/EarlierCopies.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  menufile::MenuFileContents const whole = menufile::ParseMenuFile(data, size);

  std::vector<std::uint8_t> const written = fuzz::WriteTree(whole.nodes);
  menufile::MenuFileContents const again = menufile::ParseMenuFile(written.data(), written.size());
  fuzz::Check(!again.damaged && again.nodes.size() == whole.nodes.size());
  for (std::size_t i = 0; i < whole.nodes.size(); ++i) fuzz::Check(fuzz::SameNode(whole.nodes[i], again.nodes[i]));

  std::size_t roots = 0;
  for (auto const& node : whole.nodes) roots += node.parent < 0 ? 1 : 0;
  earlier::CopyContents const copy = earlier::ReadCopy(data, size);
  if (copy.whole) fuzz::Check(!whole.damaged && roots == 1 && copy.items + 1 == whole.nodes.size());
  if (copy.whole && size >= 4) fuzz::Check(!earlier::ReadCopy(data, size - 4).whole);
  if (roots == 1) {
    earlier::CopyContents const rewritten = earlier::ReadCopy(written.data(), written.size());
    fuzz::Check(rewritten.whole && rewritten.items + 1 == whole.nodes.size());
  }

  std::size_t const cut = size == 0 ? 0 : data[0] * size / 256;
  menufile::MenuFileContents const start = menufile::ParseMenuFile(data, cut);
  fuzz::Check(start.nodes.size() <= whole.nodes.size());
  for (std::size_t i = 0; i < start.nodes.size(); ++i) fuzz::Check(fuzz::SameNode(start.nodes[i], whole.nodes[i]));

  // Taken as the program's own writing exactly when its writer gives the same bytes back from
  // the one root read: Undo keeps every other file as it came.
  std::size_t tops = 0;
  for (auto const& node : whole.nodes) tops += node.parent < 0 ? 1 : 0;
  bool const same = written == std::vector<std::uint8_t>(data, data + size);
  fuzz::Check(menufile::IsWrittenMenuFile(data, size) == (same && tops == 1));
  return 0;
}
