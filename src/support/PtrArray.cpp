#include "support/PtrArray.h"

#include <climits>
#include <cstring>
#include <new>
#include <utility>

PtrArray::PtrArray(int initialCapacity, int growthStep)
    : initialCapacity_(initialCapacity > 0 ? initialCapacity : 64),
      growthStep_(growthStep > 0 ? growthStep : 4) {
  items_ = new (std::nothrow) void*[initialCapacity_];
  capacity_ = items_ ? initialCapacity_ : 0;
}

PtrArray::~PtrArray() { delete[] items_; }

void* PtrArray::At(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

bool PtrArray::Append(void* element) {
  if (count_ == INT_MAX) return false;
  if (count_ == capacity_) {
    int const newCapacity = capacity_ > INT_MAX - growthStep_ ? INT_MAX : capacity_ + growthStep_;
    void** grown = new (std::nothrow) void*[newCapacity];
    if (!grown) return false;
    if (count_) std::memcpy(grown, items_, sizeof(void*) * count_);
    delete[] items_;
    items_ = grown;
    capacity_ = newCapacity;
  }
  items_[count_++] = element;
  return true;
}

void PtrArray::ForEach(void (*function)(void* element)) const {
  for (int i = 0; i < count_; ++i) function(items_[i]);
}

void PtrArray::Sort(Comparison compare, void* user) {
  if (count_ < 2) return;
  SortRange(0, count_ - 1, compare, user);
}

// Quicksort with the range's first element as pivot: recursion for the lower part,
// the loop for the upper part, so the stack stays shallow on the side that loops.
void PtrArray::SortRange(int low, int high, Comparison compare, void* user) {
  while (low < high) {
    void* const pivot = items_[low];
    int left = low + 1;
    int right = high;
    for (;;) {
      while (left <= right && compare(items_[left], pivot, user) < 0) ++left;
      while (right >= left && compare(items_[right], pivot, user) > 0) --right;
      if (left >= right) break;
      std::swap(items_[left], items_[right]);
      ++left;
      --right;
    }
    std::swap(items_[low], items_[right]);
    if (right - 1 > low) SortRange(low, right - 1, compare, user);
    low = right + 1;
  }
}
