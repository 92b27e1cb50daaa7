#include "BenchSupport.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

double MedianMicros(int runs, std::function<void()> const& setup, std::function<void()> const& work) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    setup();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    times.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Report(char const* what, int items, double micros, double floorMicros) {
  if (floorMicros > 0)
    printf("%-14s %6d items %10.0f us   floor %10.0f us   ratio %5.2f\n", what, items, micros, floorMicros,
           micros / floorMicros);
  else
    printf("%-14s %6d items %10.0f us   %8.1f us per item\n", what, items, micros, micros / items);
  fflush(stdout);
}
