// How often the user runs each menu item, kept for Find's order: a score per item, rising by
// one with each run and halving every fourteen days, in the file "usage.dat" beside the menus
// (find/UseScoresFile.h). The file is read once; each run's score is written by a thread of its
// own, so that running an item never waits for the file.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "find/UseScoresFile.h"

class MenuItem;

class UseScores {
 public:
  // Seconds since 1970, UTC.
  using Clock = std::function<std::int64_t()>;

  // The scores of the file at `path`: none when it is missing, damaged, too large or not a
  // scores file (the next write replaces it). Empty `path`: kept in memory only.
  explicit UseScores(std::wstring path, Clock clock = SystemClock);
  UseScores(UseScores const&) = delete;
  UseScores& operator=(UseScores const&) = delete;
  // Waits for the last write.
  virtual ~UseScores();

  static std::int64_t SystemClock();
  // What identifies an item: its caption, target and parameters.
  static std::uint64_t IdentityOf(MenuItem const& item);

  // The score of the item of this identity at `now` (0 for one never run).
  double ScoreOf(std::uint64_t identity, std::int64_t now) const;
  std::int64_t Now() const { return clock_(); }
  bool Empty() const { return scores_.empty(); }

  // The item of `identity` ran: its score rises by one, and the file is written (off this
  // thread) with the scores of the items under `roots` alone: an item that is no longer in
  // either menu is dropped.
  void Record(std::uint64_t identity, std::vector<MenuItem const*> const& roots);
  // Forgets every score; the file is written empty.
  void Clear();
  // Waits until the writes asked for so far are done; whether the last one was written whole.
  bool Flush();

 private:
  struct Kept {
    double score;
    std::int64_t stamp;
  };
  void Write(std::vector<std::uint8_t> bytes);
  void WriterLoop();

  std::wstring path_;
  Clock clock_;
  std::unordered_map<std::uint64_t, Kept> scores_;

  // The writer: the latest bytes to write, written one file at a time.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::vector<std::uint8_t>> pending_;
  bool writing_ = false;
  bool stop_ = false;
  bool lastWritten_ = true;
  std::thread writer_;
};

// The program's scores, or null (before the main window is set up, after it went, in tests).
UseScores* ProgramUseScores();
void SetProgramUseScores(UseScores* scores);
// "usage.dat" in the program's folder; empty when the path does not fit.
std::wstring UsageFilePath();

// Counts a run of the item of `identity` (taken before it ran) in the program's scores, keeping
// the items of `roots`; nothing without program scores.
void CountRun(std::uint64_t identity, std::vector<MenuItem const*> const& roots);
