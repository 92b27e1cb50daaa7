// Timing helpers and sample menus for the benchmarks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// Runs `setup` then `work` once untimed (a warm-up), then times `work` after `setup`, `runs`
// times; the median time of `work` in microseconds.
double MedianMicros(int runs, std::function<void()> const& setup, std::function<void()> const& work);
// The median of measured values.
double Median(std::vector<double> values);

// Prints one result line: what, size, time, floor and their ratio.
void Report(char const* what, int items, double micros, double floorMicros);
// Says that a measurement could not be made and ends the benchmark with a failure.
[[noreturn]] void Fail(char const* what);

// A menu of `count` items under one root: popups of nine shortcuts (a program with
// parameters), every other popup nested in the one before.
std::vector<std::uint8_t> MakeFolderMenu(int count);
// A menu whose root holds ten popups whatever the size, each with shortcuts (and, in a bigger
// menu, groups of nine shortcuts): a bigger menu is deeper, its first popup the same.
std::vector<std::uint8_t> MakeKeyMenu(int count);
// The number of records in a menu file's bytes.
int MenuItemCount(std::vector<std::uint8_t> const& bytes);

bool WriteWholeFile(wchar_t const* path, std::vector<std::uint8_t> const& bytes);

// The windows an engine needs, as the editor has them: a hidden owner with `ownerProc` (which
// must free the items of deleted tree items) and a tree view in it.
struct BenchWindows {
  HWND owner = nullptr;
  HWND tree = nullptr;
};
BenchWindows CreateBenchWindows(WNDPROC ownerProc);
