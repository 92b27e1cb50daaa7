// Menu trees for the fuzz targets: written back as a file, compared node by node.
#pragma once

#include <cstdlib>
#include <vector>

#include "menu/MenuRecord.h"

namespace fuzz {

// The file of a tree read from a file: each popup's list ended where the next node is not
// below it.
inline std::vector<std::uint8_t> WriteTree(std::vector<menufile::MenuFileNode> const& nodes) {
  menufile::MenuFileWriter writer;
  std::vector<int> open;  // the popups whose lists are open, innermost last
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    while (!open.empty() && open.back() != nodes[i].parent) {
      writer.EndList();
      open.pop_back();
    }
    writer.Record(nodes[i].record);
    if (nodes[i].record.kind == menufile::kKindPopup) open.push_back(static_cast<int>(i));
  }
  for (; !open.empty(); open.pop_back()) writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

inline bool SameNode(menufile::MenuFileNode const& a, menufile::MenuFileNode const& b) {
  return a.parent == b.parent && a.record.kind == b.record.kind && a.record.caption == b.record.caption &&
         a.record.target == b.record.target && a.record.parameters == b.record.parameters;
}

// Stops the run when `holds` is false: a finding.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace fuzz
