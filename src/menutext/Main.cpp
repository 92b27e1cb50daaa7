// menutext: a menu file as text and back, on a computer.
//
//   menutext to-text FILE.menu              the menu as text on standard output
//   menutext from-text TEXT-FILE FILE.menu  the menu file made from the text
//
// "-" stands for standard input or output. Exit status: 0 done, 1 a damaged file (printed as
// far as it is sound) or a text refused (nothing written), 2 a wrong call or a file that could
// not be read or written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "menutext/MenuText.h"

namespace {

int const kDone = 0;
int const kRefused = 1;
int const kFailed = 2;

bool ReadAll(std::string const& name, std::string& bytes) {
  if (name == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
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
      std::filesystem::remove(temporary);
      return false;
    }
  }
#ifndef _WIN32
  int const descriptor = open(temporary.c_str(), O_RDONLY);
  bool const synced = descriptor >= 0 && fsync(descriptor) == 0;
  if (descriptor >= 0) close(descriptor);
  if (!synced) {
    error = "cannot flush " + temporary.string() + " to the disk";
    std::filesystem::remove(temporary);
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
  if (!ReadAll(input, bytes)) {
    std::cerr << "menutext: cannot read " << input << "\n";
    return kFailed;
  }
  menutext::TextResult const result =
      menutext::MenuFileToText(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
  std::cout << result.text << std::flush;
  if (!result.damaged) return kDone;
  std::cerr << "menutext: " << input << " is damaged; the text holds it up to the damage\n";
  return kRefused;
}

int FromText(std::string const& input, std::string const& output) {
  std::string text;
  if (!ReadAll(input, text)) {
    std::cerr << "menutext: cannot read " << input << "\n";
    return kFailed;
  }
  menutext::FileResult const result = menutext::TextToMenuFile(text);
  if (!result.error.empty()) {
    std::cerr << "menutext: " << input << ": " << result.error << "; nothing was written\n";
    return kRefused;
  }
  if (output == "-") {
    std::cout.write(reinterpret_cast<char const*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    std::cout.flush();
    return std::cout ? kDone : kFailed;
  }
  std::string error;
  if (ReplaceFile(output, result.bytes, error)) return kDone;
  std::cerr << "menutext: " << error << "\n";
  return kFailed;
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
  std::cerr << "usage: menutext to-text FILE.menu\n"
               "       menutext from-text TEXT-FILE FILE.menu\n"
               "\"-\" stands for standard input or output.\n";
  return kFailed;
}
