// menutext: a menu file as text and back, on a computer.
//
//   menutext to-text FILE.menu              the menu as text on standard output
//   menutext from-text TEXT-FILE FILE.menu  the menu file made from the text
//   menutext list-earlier FOLDER            the earlier menus kept in FOLDER, one line each
//
// "-" stands for standard input or output. Exit status: 0 done, 1 a damaged file (printed as
// far as it is sound), a text refused (nothing written) or earlier menus damaged or missing
// (listed as such), 2 a wrong call or a file or folder that could not be read or written.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "menu/EarlierCopies.h"
#include "menutext/MenuText.h"

namespace {

int const kDone = 0;
int const kRefused = 1;
int const kFailed = 2;

// The reason of the last failed read or write, for the message.
std::string Reason() { return std::strerror(errno); }

// Reads the file (or standard input) through the C library, whose failures are told by its
// results rather than thrown: a folder or a failing card gives an error, not an abort. At most
// `limit` bytes are read: a caller that only needs to know a file is larger than a bound reads
// one byte past it.
bool ReadAll(std::string const& name, std::string& bytes, std::string& error,
             std::size_t limit = static_cast<std::size_t>(-1)) {
  bool const standardInput = name == "-";
  std::FILE* file = standardInput ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) {
    error = "cannot read " + name + ": " + Reason();
    return false;
  }
  char buffer[65536];
  errno = 0;
  for (std::size_t got; bytes.size() < limit &&
                        (got = std::fread(buffer, 1, std::min(sizeof(buffer), limit - bytes.size()), file)) > 0;)
    bytes.append(buffer, got);
  bool const failed = std::ferror(file) != 0;
  if (failed) error = "cannot read " + (standardInput ? std::string("standard input") : name) + ": " + Reason();
  if (!standardInput) std::fclose(file);
  return !failed;
}

// Writes to standard output and makes sure it got there: a full disk or a closed pipe is an
// error, not a success with nothing written.
bool WriteOut(char const* bytes, std::size_t size, std::string& error) {
  errno = 0;
  bool const written = std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0;
  if (!written) error = "cannot write standard output: " + Reason();
  return written;
}

// Writes the file beside itself, flushes it to the disk, then puts it in the old one's place:
// the old file stays whole until the new one is complete.
bool ReplaceFile(std::string const& name, std::vector<std::uint8_t> const& bytes, std::string& error) {
  std::filesystem::path const path(name);
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) {
      error = "cannot write " + temporary.string();
      std::error_code ignored;  // a folder that is no folder: nothing was made to remove
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
#ifndef _WIN32
  int const descriptor = open(temporary.c_str(), O_RDONLY);
  bool const synced = descriptor >= 0 && fsync(descriptor) == 0;
  if (descriptor >= 0) close(descriptor);
  if (!synced) {
    error = "cannot flush " + temporary.string() + " to the disk";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
#endif
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    error = "cannot replace " + name + ": " + failure.message();
    std::filesystem::remove(temporary, failure);
    return false;
  }
  return true;
}

int ToText(std::string const& input) {
  std::string bytes;
  std::string error;
  if (!ReadAll(input, bytes, error)) {
    std::cerr << "menutext: " << error << "\n";
    return kFailed;
  }
  menutext::TextResult const result =
      menutext::MenuFileToText(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
  if (!WriteOut(result.text.data(), result.text.size(), error)) {
    std::cerr << "menutext: " << error << "\n";
    return kFailed;
  }
  if (!result.damaged) return kDone;
  std::cerr << "menutext: " << input << " is damaged; the text holds it up to the damage\n";
  return kRefused;
}

int FromText(std::string const& input, std::string const& output) {
  std::string text;
  std::string error;
  if (!ReadAll(input, text, error)) {
    std::cerr << "menutext: " << error << "\n";
    return kFailed;
  }
  menutext::FileResult const result = menutext::TextToMenuFile(text);
  if (!result.error.empty()) {
    std::cerr << "menutext: " << input << ": " << result.error << "; nothing was written\n";
    return kRefused;
  }
  bool const written = output == "-" ? WriteOut(reinterpret_cast<char const*>(result.bytes.data()), result.bytes.size(), error)
                                     : ReplaceFile(output, result.bytes, error);
  if (written) return kDone;
  std::cerr << "menutext: " << error << "\n";
  return kFailed;
}

// "2025-05-12 14:32": when a copy was kept, in this computer's local time; "(time unknown)" when
// the file's time cannot be read or shown. The time is taken in whole seconds before it is
// converted: a file's time in nanoseconds can lie past what the system clock's nanoseconds hold.
std::string KeptWhen(std::filesystem::path const& path) {
  char const unknown[] = "(time unknown)";
  std::error_code failure;
  auto const written = std::filesystem::last_write_time(path, failure);
  if (failure) return unknown;
  auto const sys = std::chrono::file_clock::to_sys(std::chrono::floor<std::chrono::seconds>(written));
  auto const count = sys.time_since_epoch().count();
  if (count < std::numeric_limits<std::time_t>::min() || count > std::numeric_limits<std::time_t>::max()) return unknown;
  auto const seconds = static_cast<std::time_t>(count);
  std::tm const* local = std::localtime(&seconds);
  char text[32] = {};
  if (!local || std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", local) == 0) return unknown;
  return text;
}

// One line for each earlier menu in the folder, each menu's newest first: its file, its menu,
// when it was kept and how many items it holds, or that it is damaged or missing.
int ListEarlier(std::string const& folder) {
  struct Copy {
    int menu;
    std::uint32_t number;
    std::string line;
  };
  std::vector<Copy> copies;
  std::vector<std::uint32_t> numbers[2];
  // The listing goes step by step with error codes: a folder whose listing fails part way is
  // reported, never thrown out of the loop.
  std::error_code failure;
  std::filesystem::directory_iterator entries(folder, failure);
  for (; !failure && entries != std::filesystem::directory_iterator(); entries.increment(failure)) {
    std::filesystem::directory_entry const& entry = *entries;
    // The name as the system gives it: a name the narrow text cannot hold is no copy, not an error.
    std::filesystem::path const file = entry.path().filename();
    std::basic_string_view<std::filesystem::path::value_type> const fileName = file.native();
    auto const named = earlier::ParseCopyName(fileName);
    std::error_code kind;
    if (!named || entry.is_directory(kind)) continue;
    std::string const name(fileName.begin(), fileName.end());  // a copy's name is plain ASCII
    numbers[named->menu].push_back(named->number);
    std::string bytes;
    std::string error;
    std::string state = "damaged";
    if (ReadAll((std::filesystem::path(folder) / name).string(), bytes, error, earlier::kBytesPerMenu + 1) &&
        bytes.size() <= earlier::kBytesPerMenu) {
      auto const contents = earlier::ReadCopy(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
      if (contents.whole) state = std::to_string(contents.items) + (contents.items == 1 ? " item" : " items");
    }
    copies.push_back({named->menu, named->number, name + "  " + KeptWhen(entry.path()) + "  " + state});
  }
  if (failure) {
    std::cerr << "menutext: cannot read " << folder << ": " << failure.message() << "\n";
    return kFailed;
  }
  bool spoiled = false;
  for (int menu : {0, 1}) {
    for (std::uint32_t number : earlier::MissingCopies(numbers[menu], earlier::kCopiesPerMenu))
      copies.push_back({menu, number, earlier::CopyName(menu, number) + "  missing"});
  }
  // Two names of one number ("default.000012.menu", "default.0000012.menu") are one copy, listed
  // once under the shorter name, the one the program gives it.
  std::sort(copies.begin(), copies.end(), [](Copy const& a, Copy const& b) {
    if (a.menu != b.menu) return a.menu < b.menu;
    if (a.number != b.number) return a.number > b.number;
    return a.line.find(' ') < b.line.find(' ');
  });
  copies.erase(std::unique(copies.begin(), copies.end(),
                           [](Copy const& a, Copy const& b) { return a.menu == b.menu && a.number == b.number; }),
               copies.end());
  std::string out;
  for (Copy const& copy : copies) {
    out += copy.line + "\n";
    spoiled = spoiled || copy.line.ends_with("damaged") || copy.line.ends_with("missing");
  }
  std::string error;
  if (!WriteOut(out.data(), out.size(), error)) {
    std::cerr << "menutext: " << error << "\n";
    return kFailed;
  }
  return spoiled ? kRefused : kDone;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> const arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "to-text") return ToText(arguments[1]);
  if (arguments.size() == 3 && arguments[0] == "from-text") return FromText(arguments[1], arguments[2]);
  if (arguments.size() == 2 && arguments[0] == "list-earlier") return ListEarlier(arguments[1]);
  std::cerr << "usage: menutext to-text FILE.menu\n"
               "       menutext from-text TEXT-FILE FILE.menu\n"
               "       menutext list-earlier FOLDER\n"
               "\"-\" stands for standard input or output.\n";
  return kFailed;
}
