#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/PtrArray.h"

namespace {

void* P(std::intptr_t value) { return reinterpret_cast<void*>(value); }
std::intptr_t V(void* element) { return reinterpret_cast<std::intptr_t>(element); }

int CompareValues(void* element, void* pivot, void*) {
  return V(element) < V(pivot) ? -1 : V(element) > V(pivot) ? 1 : 0;
}

std::vector<std::intptr_t> Contents(PtrArray const& array) {
  std::vector<std::intptr_t> values;
  for (int i = 0; i < array.Count(); ++i) values.push_back(V(array.At(i)));
  return values;
}

}  // namespace

TEST(PtrArray, AppendKeepsEveryElementInOrderAcrossManyGrowths) {
  for (auto [capacity, step] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 2}, std::pair{64, 8}}) {
    PtrArray array(capacity, step);
    for (int i = 1; i <= 500; ++i) ASSERT_TRUE(array.Append(P(i)));
    ASSERT_EQ(500, array.Count());
    for (int i = 0; i < 500; ++i) ASSERT_EQ(i + 1, V(array.At(i))) << "capacity " << capacity << " step " << step;
  }
}

TEST(PtrArray, AtOutsideTheElementsIsNull) {
  PtrArray array(0, 0);
  EXPECT_EQ(nullptr, array.At(0));
  array.Append(P(7));
  EXPECT_EQ(P(7), array.At(0));
  EXPECT_EQ(nullptr, array.At(1));
  EXPECT_EQ(nullptr, array.At(-1));
}

TEST(PtrArray, ForEachVisitsFirstToLast) {
  PtrArray array(2, 1);
  for (int i = 1; i <= 5; ++i) array.Append(P(i));
  static std::vector<std::intptr_t> seen;
  seen.clear();
  array.ForEach([](void* element) { seen.push_back(V(element)); });
  EXPECT_EQ((std::vector<std::intptr_t>{1, 2, 3, 4, 5}), seen);
}

TEST(PtrArray, SortOrdersLikeTheStandardSortForAwkwardShapes) {
  std::mt19937 random(12345);
  std::vector<std::vector<std::intptr_t>> shapes = {
      {}, {4}, {2, 1}, {1, 1, 1, 1, 1}, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {3, 1, 3, 1, 3, 1, 2}};
  std::vector<std::intptr_t> many(2000);
  for (auto& value : many) value = static_cast<std::intptr_t>(random() % 7);  // many equal keys
  shapes.push_back(many);
  std::vector<std::intptr_t> wide(3000);
  for (auto& value : wide) value = static_cast<std::intptr_t>(random() % 100000);
  shapes.push_back(wide);

  for (auto const& shape : shapes) {
    PtrArray array(0, 0);
    for (auto value : shape) array.Append(P(value));
    array.Sort(CompareValues, nullptr);
    auto expected = shape;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Contents(array)) << "size " << shape.size();
  }
}
