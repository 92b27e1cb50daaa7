// Finding menu items by keypad digits. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/KeypadMatch.h"

using keypad::MatchKind;

namespace {

std::string Utf8(std::u16string const& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

char const* Name(MatchKind kind) {
  switch (kind) {
    case MatchKind::kCaptionStart: return "caption start";
    case MatchKind::kWordStart: return "word start";
    case MatchKind::kInitials: return "initials";
    default: return "none";
  }
}

}  // namespace

TEST(KeypadMatch, LettersAndDigitsHaveThePhonesKeys) {
  std::u16string const letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::u16string const keys = u"2223334445556667777888999922233344455566677778889999" u"0123456789";
  ASSERT_EQ(letters.size(), keys.size());
  for (std::size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(keys[i], keypad::KeyOf(letters[i])) << Utf8(letters.substr(i, 1));
  for (char16_t other : {u' ', u'-', u'*', u'#', u'.', u'\0', u'\u00D7', u'\u00F7', u'\u0416', u'\u4E2D'})
    EXPECT_EQ(0, keypad::KeyOf(other)) << static_cast<int>(other);
}

TEST(KeypadMatch, AccentsFoldToTheirBaseLetter) {
  struct Case {
    char16_t accented;
    char16_t base;
  } const cases[] = {
      {u'\u00C0', u'A'}, {u'\u00C5', u'A'}, {u'\u00C6', u'A'}, {u'\u00C7', u'C'}, {u'\u00C9', u'E'}, {u'\u00CF', u'I'},
      {u'\u00D1', u'N'}, {u'\u00D6', u'O'}, {u'\u00D8', u'O'}, {u'\u00DC', u'U'}, {u'\u00DD', u'Y'}, {u'\u00DF', u's'},
      {u'\u00E0', u'a'}, {u'\u00E7', u'c'}, {u'\u00E9', u'e'}, {u'\u00F1', u'n'}, {u'\u00F6', u'o'}, {u'\u00F8', u'o'},
      {u'\u00FC', u'u'}, {u'\u00FF', u'y'}, {u'\u0100', u'A'}, {u'\u0107', u'c'}, {u'\u010C', u'C'}, {u'\u0111', u'd'},
      {u'\u011B', u'e'}, {u'\u011F', u'g'}, {u'\u0131', u'i'}, {u'\u0141', u'L'}, {u'\u0142', u'l'}, {u'\u0144', u'n'},
      {u'\u0151', u'o'}, {u'\u0153', u'o'}, {u'\u0159', u'r'}, {u'\u015A', u'S'}, {u'\u0161', u's'}, {u'\u0165', u't'},
      {u'\u016F', u'u'}, {u'\u0171', u'u'}, {u'\u0175', u'w'}, {u'\u0178', u'Y'}, {u'\u017A', u'z'}, {u'\u017E', u'z'},
      {u'\u017F', u's'}, {u'\u00D7', u'\u00D7'}, {u'e', u'e'}, {u'\u0416', u'\u0416'},
  };
  for (auto const& c : cases) EXPECT_EQ(c.base, keypad::FoldAccent(c.accented)) << std::hex << static_cast<int>(c.accented);
}

TEST(KeypadMatch, TypedDigitsMatchWordStartsAndInitials) {
  std::u16string const longCaption = std::u16string(300, u'x') + u" Notes";
  struct Case {
    char const* what;
    std::u16string caption;
    std::u16string digits;
    MatchKind kind;
  } const cases[] = {
      {"the caption's start", u"Notes", u"668", MatchKind::kCaptionStart},
      {"the whole caption", u"Notes", u"66837", MatchKind::kCaptionStart},
      {"more digits than the caption has letters", u"Notes", u"668370", MatchKind::kNone},
      {"a later word's start", u"Open Notes", u"668", MatchKind::kWordStart},
      {"not inside a word", u"Keynotes", u"668", MatchKind::kNone},
      {"on across the blank", u"John Smith", u"564676484", MatchKind::kCaptionStart},
      {"on into the next word", u"Media Player", u"633427", MatchKind::kCaptionStart},
      {"initials", u"Media Player", u"67", MatchKind::kInitials},
      {"initials of later words", u"Big Media Player", u"67", MatchKind::kInitials},
      {"initials in a row only", u"Media Big Player", u"67", MatchKind::kNone},
      {"more initials than words", u"Media Player", u"672", MatchKind::kNone},
      {"the second word alone", u"Media Player", u"7", MatchKind::kWordStart},
      {"small letters", u"notes", u"668", MatchKind::kCaptionStart},
      {"capitals", u"NOTES", u"668", MatchKind::kCaptionStart},
      {"a small letter then a capital starts a word", u"MediaPlayer", u"752", MatchKind::kWordStart},
      {"the same as initials", u"MediaPlayer", u"67", MatchKind::kInitials},
      {"one small letter before a capital", u"iPhone", u"74663", MatchKind::kWordStart},
      {"capitals in a row are one word", u"HTMLEditor", u"3", MatchKind::kNone},
      {"an accent on the first letter", u"\u00C9mile", u"3645", MatchKind::kCaptionStart},
      {"accents on later words", u"\u00C7a va Tr\u00E8s", u"8737", MatchKind::kWordStart},
      {"sharp s", u"Stra\u00DFe", u"787273", MatchKind::kCaptionStart},
      {"a slashed o", u"\u00D8rsted", u"67", MatchKind::kCaptionStart},
      {"a combining accent belongs to its letter", u"Cafe\u0301s", u"7", MatchKind::kNone},
      {"and keeps the word whole", u"Cafe\u0301s", u"22337", MatchKind::kCaptionStart},
      {"digits match themselves", u"Room 101", u"101", MatchKind::kWordStart},
      {"digits after letters start a word", u"Notes2", u"2", MatchKind::kWordStart},
      {"letters after digits start a word", u"2Go", u"46", MatchKind::kWordStart},
      {"a number in the middle", u"Write to 555", u"555", MatchKind::kWordStart},
      {"a number at the start", u"3D Viewer", u"33", MatchKind::kCaptionStart},
      {"1 is no letter", u"Notes", u"1", MatchKind::kNone},
      {"0 is no letter", u"Notes", u"0", MatchKind::kNone},
      {"punctuation splits words", u"Tools/Notes", u"668", MatchKind::kWordStart},
      {"a hyphen splits words", u"e-mail", u"6245", MatchKind::kWordStart},
      {"an apostrophe splits words", u"Today's", u"7", MatchKind::kWordStart},
      {"punctuation before the first word", u"(Notes)", u"668", MatchKind::kCaptionStart},
      {"a caption longer than any row", longCaption, u"66837", MatchKind::kWordStart},
      {"non-Latin letters are not typed", u"\u041C\u0435\u043D\u044E Notes", u"668", MatchKind::kCaptionStart},
      {"an empty caption", u"", u"2", MatchKind::kNone},
      {"a caption without letters", u"---", u"2", MatchKind::kNone},
      {"a letter typed is no digit", u"Notes", u"6o8", MatchKind::kNone},
      {"nor is a star", u"Notes", u"*", MatchKind::kNone},
      {"nothing typed matches everything", u"Notes", u"", MatchKind::kCaptionStart},
      {"even a caption without letters", u"---", u"", MatchKind::kCaptionStart},
  };
  for (auto const& c : cases) {
    MatchKind const kind = keypad::Match(keypad::ToKeys(c.caption), c.digits);
    EXPECT_EQ(c.kind, kind) << c.what << ": \"" << Utf8(c.caption) << "\" with " << Utf8(c.digits) << " is "
                            << Name(kind);
  }
}

TEST(KeypadMatch, MatchesComeBestFirstThenInTheMenusOrder) {
  std::vector<std::u16string> const menu = {u"Open Notes", u"Mute", u"Notes", u"Media Player", u"Nothing",
                                            u"Tools",      u"",     u"---"};
  std::vector<keypad::KeyedText> texts;
  for (auto const& caption : menu) texts.push_back(keypad::ToKeys(caption));
  struct Case {
    char const* what;
    std::u16string digits;
    std::vector<std::size_t> found;
  } const cases[] = {
      {"starts before word starts", u"668", {2, 4, 0}},
      {"starts before initials", u"67", {0, 3}},
      {"a single match", u"688", {1}},
      {"none", u"999", {}},
      {"nothing typed: every item in order", u"", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (auto const& c : cases) EXPECT_EQ(c.found, keypad::Narrow(texts, c.digits)) << c.what;
  EXPECT_TRUE(keypad::Narrow({}, u"6").empty()) << "an empty menu";
  EXPECT_TRUE(keypad::Narrow({}, u"").empty()) << "an empty menu, nothing typed";
}

// Scores order the matches within each kind alone: a higher score never lifts an item over a
// better kind of match, and equal scores keep the menu's order.
TEST(KeypadMatch, ScoresOrderEachKindOfMatchAndEqualScoresKeepTheMenusOrder) {
  std::vector<std::u16string> const menu = {u"Open Notes", u"Mute", u"Notes", u"Media Player", u"Nothing", u"Office"};
  std::vector<keypad::KeyedText> texts;
  for (auto const& caption : menu) texts.push_back(keypad::ToKeys(caption));
  struct Case {
    char const* what;
    std::vector<double> scores;
    std::u16string digits;
    std::vector<std::size_t> found;
  } const cases[] = {
      {"no scores at all", {0, 0, 0, 0, 0, 0}, u"6", {0, 1, 2, 3, 4, 5}},
      {"equal scores", {2, 2, 2, 2, 2, 2}, u"6", {0, 1, 2, 3, 4, 5}},
      {"the most used first", {0, 3, 0, 0, 0, 1}, u"6", {1, 5, 0, 2, 3, 4}},
      {"within the caption starts only", {9, 0, 0, 0, 1, 0}, u"668", {4, 2, 0}},
      {"initials stay after starts", {0, 0, 0, 5, 0, 0}, u"67", {0, 3}},
      {"nothing typed", {0, 0, 1, 0, 0, 2}, u"", {5, 2, 0, 1, 3, 4}},
  };
  for (auto const& c : cases) EXPECT_EQ(c.found, keypad::Narrow(texts, c.digits, &c.scores)) << c.what;
  std::vector<double> const wrongCount = {5};
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3, 4, 5}), keypad::Narrow(texts, u"6", &wrongCount))
      << "scores that are not one for each text are not used";
}

// The letters a row marks are those the digits matched: a word's start on, across blanks, the
// initials, an accented letter with its combining accents.
TEST(KeypadMatch, TheMatchedLettersAreTheOnesTheDigitsMatched) {
  struct Case {
    std::u16string caption;
    std::u16string digits;
    char const* marks;  // '^' under each marked unit
  } const cases[] = {
      {u"Open Notes", u"6", "^"},
      {u"Open Notes", u"668", "     ^^^"},
      {u"John Smith", u"564676", "^^^^ ^^"},
      {u"Media Player", u"67", "^     ^"},
      {u"MediaPlayer", u"67", "^    ^"},
      {u"Caf\u00e9 Cr\u00e8me", u"2233", "^^^^"},
      {u"Cafe\u0301 Noir", u"2233", "^^^^^"},
      {u"Notes2", u"2", "     ^"},
      {u"Notes", u"", ""},
      {u"Notes", u"9", ""},
      {u"Notes", u"6a", ""},
  };
  for (auto const& c : cases) {
    std::vector<bool> const marks = keypad::MatchedUnits(c.caption, c.digits);
    ASSERT_EQ(c.caption.size(), marks.size());
    std::string shown;
    for (bool mark : marks) shown += mark ? '^' : ' ';
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(c.marks, shown) << Utf8(c.caption) << " with " << Utf8(c.digits);
  }
}
