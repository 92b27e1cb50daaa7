// Timing helpers for the benchmarks: the median of repeated runs, in microseconds.
#pragma once

#include <windows.h>

#include <functional>

// Runs `setup` then times `work`, `runs` times; the median time of `work` in microseconds.
double MedianMicros(int runs, std::function<void()> const& setup, std::function<void()> const& work);

// Prints one result line: what, size, time, floor and their ratio.
void Report(char const* what, int items, double micros, double floorMicros);
