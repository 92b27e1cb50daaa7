// Pictures the picture check calls sound, given to the platform's decoders through the program's
// own loader, each batch in a child process: a picture that faults or hangs a decoder ends only
// that child, and is named.
//
//   picture_decoders [--mutants N DIR] LIST
//       LIST holds picture paths, one a line (UTF-8). Every path the check calls sound is
//       decoded; with --mutants, N mutations of the sound pictures that the check also calls
//       sound are written to DIR and decoded too. Exit status 0 when every decode ended well
//       (a picture the decoder refuses is fine), 1 when one faulted or hung, 2 for a wrong call.
//   picture_decoders --measure PATH...
//       the bytes each picture's decoded bitmap holds and the process's memory after it was
//       loaded (the pictures stay loaded, one after another).
//   picture_decoders --unchecked PATH
//       decodes PATH as the loader would if the check let it through, and says what came out:
//       how the decoders read a picture the check refuses (a fault ends the process).
//   picture_decoders --decode LIST FIRST PROGRESS
//       the child: decodes the pictures of LIST from FIRST on, noting in the shared counter
//       PROGRESS the one it is at.
#include <windows.h>

#include <olectl.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/Device.h"
#include "support/PictureCheck.h"

namespace {

// Far above what the largest picture the check passes takes to decode, even on a busy machine.
DWORD const kHangMilliseconds = 30000;

using Bytes = std::vector<std::uint8_t>;

std::wstring Widen(std::string const& text) {
  int const length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring const& text) {
  int const length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

bool ReadFileBytes(std::wstring const& path, Bytes& bytes) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  bytes.clear();
  std::uint8_t buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return true;
}

bool WriteFileBytes(std::wstring const& path, Bytes const& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  bool const written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::vector<std::wstring> ReadList(std::wstring const& path) {
  Bytes bytes;
  std::vector<std::wstring> lines;
  if (!ReadFileBytes(path, bytes)) return lines;
  std::string line;
  for (std::uint8_t const b : bytes) {
    if (b == '\n') {
      if (!line.empty()) lines.push_back(Widen(line));
      line.clear();
    } else if (b != '\r') {
      line.push_back(static_cast<char>(b));
    }
  }
  if (!line.empty()) lines.push_back(Widen(line));
  return lines;
}

bool WriteList(std::wstring const& path, std::vector<std::wstring> const& lines) {
  std::string text;
  for (std::wstring const& line : lines) text += Narrow(line) + "\n";
  return WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

bool Sound(Bytes const& bytes) { return picturecheck::CheckPicture(bytes.data(), bytes.size()).sound; }

// --- the child ---

// A fault ends the child at once with its code, with no dialog and no debugger.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) {
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

int DecodeChild(std::wstring const& listPath, std::size_t first, wchar_t const* progressName) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnFault);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, progressName);
  auto* at = mapping ? static_cast<LONG volatile*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG))) : nullptr;
  if (!at) return 3;
  CoInitialize(nullptr);
  std::vector<std::wstring> const paths = ReadList(listPath);
  for (std::size_t i = first; i < paths.size(); ++i) {
    InterlockedExchange(at, static_cast<LONG>(i));
    wchar_t const* path = paths[i].c_str();
    bool const bitmapFile = paths[i].size() >= 4 && _wcsicmp(path + paths[i].size() - 4, L".bmp") == 0;
    // Both loaders, as the program calls them: bitmap files through the bitmap loader, every
    // other picture through the image loader (which takes bitmaps too).
    if (HBITMAP bitmap = bitmapFile ? device::LoadDIBitmap(path) : device::LoadImageFile(path)) DeleteObject(bitmap);
  }
  InterlockedExchange(at, static_cast<LONG>(paths.size()));
  return 0;
}

// --- the parent ---

struct Failure {
  std::wstring path;
  std::string what;
};

// Decodes every picture of `paths` in children, a new one after each that faulted or hung.
std::vector<Failure> DecodeAll(std::vector<std::wstring> const& paths, std::wstring const& listPath) {
  std::vector<Failure> failures;
  wchar_t progressName[64];
  swprintf(progressName, 64, L"PictureDecodersProgress%lu", GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), progressName);
  auto* at = static_cast<LONG volatile*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::size_t first = 0;
  while (first < paths.size()) {
    InterlockedExchange(at, static_cast<LONG>(first));
    std::wstring line = L"\"" + std::wstring(program) + L"\" --decode \"" + listPath + L"\" " + std::to_wstring(first) + L" " +
                        progressName;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      failures.push_back({L"", "the child could not be started"});
      break;
    }
    CloseHandle(process.hThread);
    LONG seen = *at;
    DWORD since = GetTickCount();
    bool hung = false;
    while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
      LONG const now = *at;
      if (now != seen) {
        seen = now;
        since = GetTickCount();
      } else if (GetTickCount() - since > kHangMilliseconds) {
        hung = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        break;
      }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    auto const stoppedAt = static_cast<std::size_t>(*at);
    if (!hung && code == 0 && stoppedAt == paths.size()) break;
    if (stoppedAt >= paths.size()) {
      char what[64];
      std::snprintf(what, sizeof(what), "the child ended with 0x%08lx after the last picture", code);
      failures.push_back({L"", what});
      break;
    }
    char what[64];
    if (hung)
      std::snprintf(what, sizeof(what), "the decoder hung (over %lu s)", kHangMilliseconds / 1000);
    else
      std::snprintf(what, sizeof(what), "the decoder stopped the process with 0x%08lx", code);
    failures.push_back({paths[stoppedAt], what});
    first = stoppedAt + 1;
  }
  UnmapViewOfFile(const_cast<LONG*>(at));
  CloseHandle(mapping);
  return failures;
}

// A small fast generator of our own, so that a run's mutations are the same every time.
struct Random {
  std::uint64_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
  std::size_t Below(std::size_t n) { return n ? Next() % n : 0; }
};

// One mutation of `b`: bits flipped, bytes or little- and big-endian fields set to values that
// sit at edges, a part cut out, doubled or the file cut short.
Bytes Mutate(Bytes b, Random& random) {
  static std::uint32_t const edges[] = {0, 1, 2, 3, 4, 7, 8, 15, 16, 255, 256, 0x7FFF, 0x8000, 0xFFFF, 0xFFFFFFFF, 0x80000000};
  int const changes = 1 + static_cast<int>(random.Below(3));
  for (int i = 0; i < changes && !b.empty(); ++i) {
    std::size_t const at = random.Below(b.size());
    switch (random.Below(7)) {
      case 0: b[at] ^= static_cast<std::uint8_t>(1u << random.Below(8)); break;
      case 1: b[at] = static_cast<std::uint8_t>(random.Next()); break;
      case 2:
      case 3: {  // a field of 2 or 4 bytes, either byte order
        std::uint32_t const value = random.Below(2) ? edges[random.Below(std::size(edges))] : random.Next();
        std::size_t const width = random.Below(2) ? 2 : 4;
        bool const big = random.Below(2);
        for (std::size_t k = 0; k < width && at + k < b.size(); ++k)
          b[at + k] = static_cast<std::uint8_t>(value >> (8 * (big ? width - 1 - k : k)));
        break;
      }
      case 4: b.resize(at); break;
      case 5: {
        std::size_t const length = random.Below(std::min<std::size_t>(64, b.size() - at)) + 1;
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
      }
      default: {
        std::size_t const length = random.Below(std::min<std::size_t>(64, b.size() - at)) + 1;
        Bytes const part(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + length));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(random.Below(b.size())), part.begin(), part.end());
        break;
      }
    }
  }
  return b;
}

wchar_t const* ExtensionOf(picturecheck::Kind kind) {
  switch (kind) {
    case picturecheck::Kind::kBmp: return L".bmp";
    case picturecheck::Kind::kGif: return L".gif";
    default: return L".jpg";
  }
}

// Up to `wanted` mutations of the sound seeds that the check calls sound as well, written to
// `folder`; their paths.
std::vector<std::wstring> WriteMutants(std::vector<Bytes> const& seeds, std::size_t wanted, std::wstring const& folder) {
  std::vector<std::wstring> written;
  if (seeds.empty()) return written;
  CreateDirectoryW(folder.c_str(), nullptr);
  Random random{0x5eed5eed1234ull};
  std::size_t const tries = wanted * 400;
  for (std::size_t t = 0; t < tries && written.size() < wanted; ++t) {
    Bytes const& seed = seeds[t % seeds.size()];
    Bytes const mutant = Mutate(seed, random);
    if (mutant == seed || !Sound(mutant)) continue;
    wchar_t name[32];
    swprintf(name, 32, L"\\m%05zu", written.size());
    std::wstring const path = folder + name + ExtensionOf(picturecheck::KindOf(mutant.data(), mutant.size()));
    if (WriteFileBytes(path, mutant)) written.push_back(path);
  }
  return written;
}

int Parent(std::wstring const& listPath, std::size_t mutants, std::wstring const& mutantFolder) {
  std::vector<std::wstring> const given = ReadList(listPath);
  std::vector<std::wstring> sound;
  std::vector<Bytes> seeds;
  std::size_t unreadable = 0;
  for (std::wstring const& path : given) {
    Bytes bytes;
    if (!ReadFileBytes(path, bytes)) {
      ++unreadable;
      continue;
    }
    if (!Sound(bytes)) continue;
    sound.push_back(path);
    if (bytes.size() <= 64 * 1024) seeds.push_back(bytes);
  }
  std::size_t const soundGiven = sound.size();
  std::vector<std::wstring> const mutated = mutants ? WriteMutants(seeds, mutants, mutantFolder) : std::vector<std::wstring>{};
  sound.insert(sound.end(), mutated.begin(), mutated.end());
  std::wstring const soundList = listPath + L".sound";
  if (!WriteList(soundList, sound)) {
    std::printf("picture decoders: could not write %s\n", Narrow(soundList).c_str());
    return 1;
  }
  std::vector<Failure> const failures = DecodeAll(sound, soundList);
  std::printf("picture decoders: %zu pictures given (%zu unreadable), %zu of them sound, %zu sound mutations of %zu seeds; "
              "%zu decoded, %zu failures\n",
              given.size(), unreadable, soundGiven, mutated.size(), seeds.size(), sound.size(), failures.size());
  for (Failure const& failure : failures) std::printf("  FAILED %s: %s\n", Narrow(failure.path).c_str(), failure.what.c_str());
  std::fflush(stdout);
  return failures.empty() && (mutants == 0 || mutated.size() == mutants) ? 0 : 1;
}

// The process's memory in use as Wine reports it (it leaves PrivateUsage at 0): the committed
// pages, and those of them in memory.
struct Memory {
  std::size_t committed = 0;
  std::size_t resident = 0;
};

Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return {counters.PagefileUsage, counters.WorkingSetSize};
}

int Measure(int count, wchar_t** paths) {
  CoInitialize(nullptr);
  Memory const start = MemoryNow();
  std::printf("at the start: committed %zu KB, resident %zu KB\n", start.committed / 1024, start.resident / 1024);
  for (int i = 0; i < count; ++i) {
    device::PictureFile outcome = device::PictureFile::kMissing;
    HBITMAP bitmap = device::LoadImageFile(paths[i], &outcome);
    DIBSECTION section{};
    std::size_t bytes = 0;
    if (bitmap && GetObjectW(bitmap, sizeof(section), &section) == sizeof(section))
      bytes = static_cast<std::size_t>(section.dsBm.bmWidthBytes) * static_cast<std::size_t>(section.dsBm.bmHeight);
    Memory const now = MemoryNow();
    std::printf("%s: %s, %ld x %ld, bitmap %zu KB; committed now %zu KB, resident %zu KB\n", Narrow(paths[i]).c_str(),
                outcome == device::PictureFile::kLoaded ? "loaded" : outcome == device::PictureFile::kDamaged ? "damaged" : "missing",
                bitmap ? section.dsBm.bmWidth : 0L, bitmap ? section.dsBm.bmHeight : 0L, bytes / 1024,
                now.committed / 1024, now.resident / 1024);
  }
  return 0;
}

// The decoder the loader calls, without the check before it.
int Unchecked(wchar_t const* path) {
  CoInitialize(nullptr);
  Bytes bytes;
  if (!ReadFileBytes(path, bytes)) return 2;
  picturecheck::Verdict const verdict = picturecheck::CheckPicture(bytes.data(), bytes.size());
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(memory, TRUE, &stream);
  IPicture* picture = nullptr;
  HRESULT const loaded =
      OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  if (SUCCEEDED(loaded)) {
    picture->get_Width(&width);
    picture->get_Height(&height);
    picture->Release();
  }
  stream->Release();
  std::printf("%s: check %s (%u x %u); decoder 0x%08lx, %ld x %ld HIMETRIC\n", Narrow(path).c_str(),
              verdict.sound ? "sound" : "damaged", verdict.width, verdict.height, static_cast<unsigned long>(loaded),
              static_cast<long>(width), static_cast<long>(height));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && wcscmp(argv[1], L"--decode") == 0) return DecodeChild(argv[2], wcstoul(argv[3], nullptr, 10), argv[4]);
  if (argc == 3 && wcscmp(argv[1], L"--unchecked") == 0) return Unchecked(argv[2]);
  if (argc >= 3 && wcscmp(argv[1], L"--measure") == 0) return Measure(argc - 2, argv + 2);
  if (argc == 5 && wcscmp(argv[1], L"--mutants") == 0) return Parent(argv[4], wcstoul(argv[2], nullptr, 10), argv[3]);
  if (argc == 2) return Parent(argv[1], 0, L"");
  std::fprintf(stderr, "usage: picture_decoders [--mutants N DIR] LIST | --measure PATH... | --decode LIST FIRST PROGRESS\n");
  return 2;
}
