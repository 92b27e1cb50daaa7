// A growable array of untyped pointers. It owns its storage, not the elements.
#pragma once

class PtrArray {
 public:
  using Comparison = int (*)(void* element, void* pivot, void* user);

  // Capacity 0 means 64 slots, growth step 0 means 4.
  PtrArray(int initialCapacity, int growthStep);
  PtrArray(PtrArray const&) = delete;
  PtrArray& operator=(PtrArray const&) = delete;
  virtual ~PtrArray();

  int Count() const { return count_; }
  // The element at `index`, or null outside 0 .. Count() - 1.
  void* At(int index) const;
  // False only when the count cannot grow any more (or memory runs out).
  bool Append(void* element);
  void ForEach(void (*function)(void* element)) const;
  // In-place quicksort, not stable.
  void Sort(Comparison compare, void* user);

 private:
  void SortRange(int low, int high, Comparison compare, void* user);

  int count_ = 0;
  void** items_ = nullptr;
  int initialCapacity_;
  int growthStep_;
  int capacity_ = 0;
};
