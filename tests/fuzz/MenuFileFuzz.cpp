// The menu file reader: any bytes are read without a fault; what was read, written again,
// reads as the same tree; a file cut short reads as the start of the same tree.
#include "MenuTree.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  menufile::MenuFileContents const whole = menufile::ParseMenuFile(data, size);

  std::vector<std::uint8_t> const written = fuzz::WriteTree(whole.nodes);
  menufile::MenuFileContents const again = menufile::ParseMenuFile(written.data(), written.size());
  fuzz::Check(!again.damaged && again.nodes.size() == whole.nodes.size());
  for (std::size_t i = 0; i < whole.nodes.size(); ++i) fuzz::Check(fuzz::SameNode(whole.nodes[i], again.nodes[i]));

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
