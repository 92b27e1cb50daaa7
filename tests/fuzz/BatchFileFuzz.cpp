// The batch file reader: any bytes load without a fault; the commands loaded, written and
// loaded again, are the same commands.
#include <cstdlib>

#include "batch/BatchFormat.h"

namespace {

std::vector<batchfile::Command> Load(std::uint8_t const* data, std::size_t size) {
  std::vector<batchfile::Command> commands;
  for (std::u16string const& line : batchfile::ReadLines(data, size)) {
    batchfile::Command command;
    if (batchfile::LoadLine(line, command)) commands.push_back(std::move(command));
  }
  return commands;
}

bool Same(batchfile::Command const& a, batchfile::Command const& b) {
  return a.type == b.type && a.text == b.text && a.hasText == b.hasText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::vector<batchfile::Command> const loaded = Load(data, size);
  std::vector<std::uint8_t> const written = batchfile::EncodeFile(loaded);
  std::vector<batchfile::Command> const again = Load(written.data(), written.size());
  if (again.size() != loaded.size()) std::abort();
  for (std::size_t i = 0; i < loaded.size(); ++i)
    if (!Same(loaded[i], again[i])) std::abort();
  return 0;
}
