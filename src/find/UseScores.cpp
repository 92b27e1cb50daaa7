/*
 * Keeps a fading count of runs for each menu item in a map and saves it through a background
 * thread. Record raises one score, prunes the map and hands a finished file image to Write;
 * WriterLoop sees only that image, never the map. The mutex therefore guards just the waiting
 * bytes and the writer's flags, and the calls that read or change the map must not overlap one
 * another.
 */
#include "find/UseScores.h"

#include <string_view>
#include <unordered_set>

#include "menu/MenuItem.h"
#include "support/Files.h"
#include "support/Program.h"

namespace {

UseScores* programScores = nullptr;

// Works because wchar_t has 16 bits on Windows; the view copies nothing and lasts only as long as
// the text.
std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<char16_t const*>(text.data()), text.size()};
}

// The identities of every item that can run under the roots (not popups or separators).
std::unordered_set<std::uint64_t> LiveIdentities(std::vector<MenuItem const*> const& roots) {
  std::unordered_set<std::uint64_t> live;
  for (MenuItem const* root : roots) {
    if (!root) continue;
    MenuItem const* item = root->FirstChild();
    while (item) {
      if (item->kind != kPopup && item->kind != kSeparator) live.insert(UseScores::IdentityOf(*item));
      // Depth first without recursion: down to a child if there is one, else on to the next
      // sibling, climbing until an ancestor has one.
      if (item->FirstChild()) {
        item = item->FirstChild();
        continue;
      }
      while (item && item != root && !item->NextSibling()) item = item->Parent();
      // Reaching the root ends the walk, so the root's own siblings are never visited.
      item = item && item != root ? item->NextSibling() : nullptr;
    }
  }
  return live;
}

}  // namespace

UseScores::UseScores(std::wstring path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {
  if (path_.empty()) return;
  FileBytes bytes;
  // One byte more than the largest file, so that a larger one reads as too large.
  if (!ReadFileBytes(path_.c_str(), bytes, static_cast<std::uint32_t>(usage::kLargestFile + 1))) return;
  std::optional<std::vector<usage::Entry>> const entries =
      usage::ReadScores({reinterpret_cast<char const*>(bytes.data()), bytes.size()});
  // A refused file leaves the map empty, as a missing one does.
  if (!entries) return;
  for (usage::Entry const& entry : *entries) scores_[entry.identity] = {entry.score, entry.stamp};
}

UseScores::~UseScores() {
  {
    std::lock_guard const lock(mutex_);
    // Set under the mutex, so that the writer cannot check its condition, miss this change and
    // then sleep through the notification.
    stop_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

std::int64_t UseScores::SystemClock() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // FILETIME counts steps of 100 nanoseconds, ten million to the second. A clock before 1970 gives
  // 0, as ReadScores refuses negative stamps.
  std::uint64_t const since1601 = ticks.QuadPart / 10000000u;
  std::uint64_t const from1601To1970 = 11644473600u;
  return since1601 > from1601To1970 ? static_cast<std::int64_t>(since1601 - from1601To1970) : 0;
}

std::uint64_t UseScores::IdentityOf(MenuItem const& item) {
  return usage::Identity(AsUtf16(item.Caption()), AsUtf16(item.Target()), AsUtf16(item.Parameters()));
}

double UseScores::ScoreOf(std::uint64_t identity, std::int64_t now) const {
  auto const found = scores_.find(identity);
  if (found == scores_.end()) return 0;
  return usage::Decayed(found->second.score, found->second.stamp, now);
}

void UseScores::Record(std::uint64_t identity, std::vector<MenuItem const*> const& roots) {
  std::int64_t const now = clock_();
  // A new item starts at 0 and becomes 1. A score of 4 last changed 14 days ago fades to 2 and
  // becomes 3.
  Kept& kept = scores_.try_emplace(identity, Kept{0, now}).first->second;
  double score = usage::Decayed(kept.score, kept.stamp, now) + 1;
  // The file holds only scores below the limit, so one that reaches 1,000,000 goes on from
  // 500,000.
  if (score >= usage::kHighestScore) score = usage::kHighestScore / 2;
  kept = {score, now};
  // What is no longer in the menus, or faded away, goes.
  std::unordered_set<std::uint64_t> const live = LiveIdentities(roots);
  std::vector<usage::Entry> entries;
  entries.reserve(scores_.size());
  for (auto it = scores_.begin(); it != scores_.end();) {
    double const decayed = usage::Decayed(it->second.score, it->second.stamp, now);
    if (!live.contains(it->first) || decayed < usage::kForgottenBelow) {
      it = scores_.erase(it);
      continue;
    }
    // The score goes out as stored, with its own stamp; writing the decayed value beside the old
    // stamp would count the same time twice.
    entries.push_back({it->first, it->second.score, it->second.stamp});
    ++it;
  }
  Write(usage::WriteScores(std::move(entries)));
}

void UseScores::Clear() {
  scores_.clear();
  Write(usage::WriteScores({}));
}

void UseScores::Write(std::vector<std::uint8_t> bytes) {
  if (path_.empty()) return;
  {
    std::lock_guard const lock(mutex_);
    pending_ = std::move(bytes);
    // The thread starts with the first write, so scores that are only read need none.
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
  }
  changed_.notify_all();
}

bool UseScores::Flush() {
  std::unique_lock lock(mutex_);
  // Both are checked because the writer empties the waiting bytes before it starts on the file.
  // With no write so far this returns true at once.
  changed_.wait(lock, [&] { return !pending_ && !writing_; });
  return lastWritten_;
}

// Writes the latest bytes asked for, one file at a time; a write asked for while another is
// under way replaces any that waits. At the end, what waits is written before the thread ends.
void UseScores::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return pending_ || stop_; });
    // Tested instead of the stop flag, so that bytes still waiting at the end are written first.
    if (!pending_) return;
    std::vector<std::uint8_t> const bytes = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    // Unlocked while the file is written, so that Write can leave newer bytes without waiting for
    // the disk.
    lock.unlock();
    bool const written = ReplaceFileWith(path_.c_str(), bytes);
    lock.lock();
    writing_ = false;
    lastWritten_ = written;
    changed_.notify_all();
  }
}

UseScores* ProgramUseScores() { return programScores; }
void SetProgramUseScores(UseScores* scores) { programScores = scores; }

std::wstring UsageFilePath() {
  wchar_t path[MAX_PATH] = {};
  if (!ProgramFolder(path, true)) return {};
  // The size counts the closing NUL, so the loop copies the terminator too.
  wchar_t name[sizeof(usage::kFileName)] = {};
  for (std::size_t i = 0; i < sizeof(usage::kFileName); ++i) name[i] = static_cast<wchar_t>(usage::kFileName[i]);
  if (!JoinPath(path, MAX_PATH, name)) return {};
  return path;
}

void CountRun(std::uint64_t identity, std::vector<MenuItem const*> const& roots) {
  if (UseScores* scores = ProgramUseScores()) scores->Record(identity, roots);
}
