#include "find/KeypadMatch.h"

#include <algorithm>

namespace keypad {
namespace {

// The base letters of U+00C0 to U+00FF and of U+0100 to U+017F; '.' where there is none
// (the multiplication and division signs).
char const kLatin1[] = "AAAAAAACEEEEIIIIDNOOOOO.OUUUUYTsaaaaaaaceeeeiiiidnooooo.ouuuuyty";
char const kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTt"
    "UuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof(kLatin1) == 64 + 1 && sizeof(kLatinExtendedA) == 128 + 1);

// The letters of the keys 2 to 9, in the order of the alphabet.
char const kLetterKeys[] = "22233344455566677778889999";

bool IsCombiningAccent(char16_t c) { return c >= 0x0300 && c <= 0x036F; }

enum class Sort { kOther, kSmall, kCapital, kDigit };

Sort SortOf(char16_t folded) {
  if (folded >= u'a' && folded <= u'z') return Sort::kSmall;
  if (folded >= u'A' && folded <= u'Z') return Sort::kCapital;
  if (folded >= u'0' && folded <= u'9') return Sort::kDigit;
  return Sort::kOther;
}

bool IsLetter(Sort sort) { return sort == Sort::kSmall || sort == Sort::kCapital; }

}  // namespace

char16_t FoldAccent(char16_t c) {
  char base = '.';
  if (c >= 0x00C0 && c <= 0x00FF) base = kLatin1[c - 0x00C0];
  else if (c >= 0x0100 && c <= 0x017F) base = kLatinExtendedA[c - 0x0100];
  else return c;
  return base == '.' ? c : static_cast<char16_t>(base);
}

char16_t KeyOf(char16_t c) {
  char16_t const folded = FoldAccent(c);
  switch (SortOf(folded)) {
    case Sort::kSmall: return static_cast<char16_t>(kLetterKeys[folded - u'a']);
    case Sort::kCapital: return static_cast<char16_t>(kLetterKeys[folded - u'A']);
    case Sort::kDigit: return folded;
    default: return 0;
  }
}

namespace {

// ToKeys, and when `sources` is given, the index in the caption of each key's character.
KeyedText ToKeysFrom(std::u16string_view caption, std::vector<std::uint32_t>* sources) {
  KeyedText text;
  text.keys.reserve(caption.size());
  Sort previous = Sort::kOther;
  for (std::size_t at = 0; at < caption.size(); ++at) {
    char16_t const c = caption[at];
    if (IsCombiningAccent(c)) continue;  // part of the letter before it
    Sort const sort = SortOf(FoldAccent(c));
    if (sort == Sort::kOther) {
      previous = sort;
      continue;
    }
    bool const starts = previous == Sort::kOther || (previous == Sort::kSmall && sort == Sort::kCapital) ||
                        IsLetter(previous) != IsLetter(sort);
    if (starts) text.wordStarts.push_back(static_cast<std::uint32_t>(text.keys.size()));
    text.keys.push_back(KeyOf(c));
    if (sources) sources->push_back(static_cast<std::uint32_t>(at));
    previous = sort;
  }
  return text;
}

bool AllDigits(std::u16string_view digits) {
  return std::all_of(digits.begin(), digits.end(), [](char16_t d) { return d >= u'0' && d <= u'9'; });
}

// The first word whose keys start with the digits, or starts.size().
std::size_t WordStartingWith(KeyedText const& text, std::u16string_view digits) {
  std::u16string_view const keys = text.keys;
  for (std::size_t word = 0; word < text.wordStarts.size(); ++word) {
    if (keys.substr(text.wordStarts[word]).starts_with(digits)) return word;
  }
  return text.wordStarts.size();
}

// The first of as many words in a row as there are digits whose initials they are, or
// starts.size().
std::size_t InitialsAt(KeyedText const& text, std::u16string_view digits) {
  std::vector<std::uint32_t> const& starts = text.wordStarts;
  if (digits.size() < 2 || digits.size() > starts.size()) return starts.size();
  for (std::size_t first = 0; first + digits.size() <= starts.size(); ++first) {
    std::size_t i = 0;
    while (i < digits.size() && text.keys[starts[first + i]] == digits[i]) ++i;
    if (i == digits.size()) return first;
  }
  return starts.size();
}

}  // namespace

KeyedText ToKeys(std::u16string_view caption) { return ToKeysFrom(caption, nullptr); }

MatchKind Match(KeyedText const& text, std::u16string_view digits) {
  if (!AllDigits(digits)) return MatchKind::kNone;
  if (digits.empty()) return MatchKind::kCaptionStart;
  std::size_t const words = text.wordStarts.size();
  if (std::size_t const word = WordStartingWith(text, digits); word < words)
    return word == 0 ? MatchKind::kCaptionStart : MatchKind::kWordStart;
  return InitialsAt(text, digits) < words ? MatchKind::kInitials : MatchKind::kNone;
}

std::vector<bool> MatchedUnits(std::u16string_view caption, std::u16string_view digits) {
  std::vector<bool> marked(caption.size(), false);
  if (digits.empty() || !AllDigits(digits)) return marked;
  std::vector<std::uint32_t> sources;
  KeyedText const text = ToKeysFrom(caption, &sources);
  std::vector<std::size_t> keys;  // the matched keys
  std::size_t const words = text.wordStarts.size();
  if (std::size_t const word = WordStartingWith(text, digits); word < words) {
    for (std::size_t i = 0; i < digits.size(); ++i) keys.push_back(text.wordStarts[word] + i);
  } else if (std::size_t const first = InitialsAt(text, digits); first < words) {
    for (std::size_t i = 0; i < digits.size(); ++i) keys.push_back(text.wordStarts[first + i]);
  }
  for (std::size_t const key : keys) {
    std::size_t at = sources[key];
    marked[at] = true;
    while (++at < caption.size() && IsCombiningAccent(caption[at])) marked[at] = true;
  }
  return marked;
}

std::vector<std::size_t> Narrow(std::vector<KeyedText> const& texts, std::u16string_view digits,
                                std::vector<double> const* scores) {
  // One pass sorts the matches into their kinds, each kept in the given order.
  std::vector<std::size_t> kinds[3];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    MatchKind const kind = Match(texts[i], digits);
    if (kind != MatchKind::kNone) kinds[static_cast<int>(kind)].push_back(i);
  }
  if (scores && scores->size() == texts.size()) {
    auto const higher = [&](std::size_t a, std::size_t b) { return (*scores)[a] > (*scores)[b]; };
    for (auto& kind : kinds) std::stable_sort(kind.begin(), kind.end(), higher);
  }
  std::vector<std::size_t> found = std::move(kinds[0]);
  found.insert(found.end(), kinds[1].begin(), kinds[1].end());
  found.insert(found.end(), kinds[2].begin(), kinds[2].end());
  return found;
}

}  // namespace keypad
