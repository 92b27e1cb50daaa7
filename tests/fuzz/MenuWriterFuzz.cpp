// The menu file writer: a tree made from the input, written and read back, is the same tree.
#include <fuzzer/FuzzedDataProvider.h>

#include "MenuTree.h"

namespace {

// A text of the editor's kind: no NUL, and for a target no '%' (which starts the parameters).
std::u16string Text(FuzzedDataProvider& input, std::size_t longest, bool target) {
  std::u16string text(input.ConsumeIntegralInRange<std::size_t>(0, longest), u'\0');
  for (char16_t& unit : text) {
    unit = input.ConsumeIntegral<char16_t>();
    if (unit == 0 || (target && unit == u'%')) unit = u'x';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<menufile::MenuFileNode> nodes;
  std::vector<int> popups;  // the popups a new node may go under
  while (input.remaining_bytes() > 0 && nodes.size() < 2000) {
    menufile::MenuFileNode node;
    // Under one of the popups made so far, after its last descendant, or at the top level.
    int const under = input.ConsumeIntegralInRange<int>(-1, static_cast<int>(popups.size()) - 1);
    node.parent = under < 0 ? -1 : popups[static_cast<std::size_t>(under)];
    // The node goes last in the file, so every popup not above it closes: keep only those above.
    std::vector<int> above;
    for (int p = node.parent; p >= 0; p = nodes[static_cast<std::size_t>(p)].parent) above.insert(above.begin(), p);
    popups = above;
    node.record.kind = input.ConsumeIntegralInRange<std::uint32_t>(0, 3);
    node.record.caption = Text(input, 127, false);
    node.record.target = Text(input, 259, true);
    node.record.parameters = Text(input, 519, false);
    if (node.record.kind == menufile::kKindPopup) popups.push_back(static_cast<int>(nodes.size()));
    nodes.push_back(std::move(node));
  }
  std::vector<std::uint8_t> const bytes = fuzz::WriteTree(nodes);
  menufile::MenuFileContents const read = menufile::ParseMenuFile(bytes.data(), bytes.size());
  fuzz::Check(!read.damaged && read.nodes.size() == nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) fuzz::Check(fuzz::SameNode(nodes[i], read.nodes[i]));
  return 0;
}
