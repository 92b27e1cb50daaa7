// Finding menu items by the digits of the phone's keypad, as the contacts list does: each
// digit key stands for its letters (2 abc, 3 def, 4 ghi, 5 jkl, 6 mno, 7 pqrs, 8 tuv, 9 wxyz)
// and for itself. Pure code over char16_t text, with no dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keypad {

// The base letter of a Latin letter with an accent (keeping its case: "É" is "E", "ø" is
// "o"), or the character itself.
char16_t FoldAccent(char16_t c);
// The key of a character: '2' to '9' for a letter (accents folded), the digit itself for
// '0' to '9', 0 for anything a key does not type.
char16_t KeyOf(char16_t c);

// A caption as keys: one key for each character a key types, and where its words start.
// A word starts after a blank, punctuation or anything else no key types, at a capital
// letter that follows a small one ("MediaPlayer"), and where letters change to digits or
// back ("Notes2"). Combining accents belong to the letter before them.
struct KeyedText {
  std::u16string keys;
  std::vector<std::uint32_t> wordStarts;  // indexes into `keys`, ascending
};
KeyedText ToKeys(std::u16string_view caption);

// How typed digits match a caption, best first.
enum class MatchKind : int {
  kCaptionStart = 0,  // from the caption's first word on
  kWordStart = 1,     // from the start of a later word on
  kInitials = 2,      // each digit the first letter of one of as many words in a row
  kNone = 3,
};
// The digits match from a word's start on through the caption's keys (blanks and punctuation
// between words are skipped, so "564676484" finds "John Smith"), or, two digits or more, as
// the initials of consecutive words ("67" finds "Media Player"). Nothing typed matches every
// caption as its start; anything but digits matches none.
MatchKind Match(KeyedText const& text, std::u16string_view digits);

// The indexes of the texts that match the digits, best first: by MatchKind, then, when
// `scores` are given (one for each text), the higher score first, then in the order given (the
// menu's). Equal scores keep the order given.
std::vector<std::size_t> Narrow(std::vector<KeyedText> const& texts, std::u16string_view digits,
                                std::vector<double> const* scores = nullptr);

// The units of `caption` whose letters the digits match, as Match matches them (the first word
// whose keys start with the digits, else the first run of words whose initials they are): true
// for each such letter and the combining accents after it. All false when nothing matches.
std::vector<bool> MatchedUnits(std::u16string_view caption, std::u16string_view digits);

}  // namespace keypad
