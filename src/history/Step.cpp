/*
 * Estimates the memory a step of Undo holds, from the step down through its operations to their
 * texts and records.
 */
#include "history/Step.h"

namespace {

// A capacity of 15 with 2-byte characters counts as 16 * 2 + 16 = 48 bytes.
std::size_t TextBytes(std::wstring const& text) {
  // Short texts live inside the string itself.
  return text.capacity() > 7 ? (text.capacity() + 1) * sizeof(wchar_t) + 16 : 0;
}

}  // namespace

std::size_t ItemTexts::Bytes() const {
  return sizeof(ItemTexts) + 16 + TextBytes(caption) + TextBytes(target) + TextBytes(parameters);
}

std::size_t Operation::Bytes() const {
  std::size_t bytes = sizeof(Operation) + at.Bytes() + to.Bytes() + atParent.Bytes() + toParent.Bytes();
  if (records) bytes += records->Bytes();
  if (textsBefore) bytes += textsBefore->Bytes();
  if (textsAfter) bytes += textsAfter->Bytes();
  return bytes;
}

std::size_t Step::Bytes() const {
  std::size_t total = sizeof(Step) + TextBytes(beginCaption) + TextBytes(endCaption) + focusBefore.Bytes() +
                      focusAfter.Bytes() + operations.capacity() * sizeof(Operation);
  // The capacity above already counts each Operation's own size, so only what it holds beyond that
  // is added.
  for (Operation const& operation : operations) total += operation.Bytes() - sizeof(Operation);
  for (KeptFile const& file : fileAfter) total += file ? file->size() : 0;
  return total;
}
