// The list of the Find page: the rows the typed digits find, two lines a row (the caption, and
// the popups it lives in), with the highlighted one. Apart from the page, so that it can be
// measured beside a list given the same rows.
//
// The list view holds only the rows of one screenful: the list itself keeps which row is
// first and which is highlighted, moves them with the keys, and draws a thin scroll mark at
// the rows' right edge. A list view that held every row would update its scroll bar with each
// digit, which on the desktop costs more than narrowing two thousand items.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "find/FindCandidates.h"
#include "support/Gdi.h"

class MenuItem;

class FindList {
 public:
  // `icons` is the editor's icon list, borrowed.
  FindList(FindCandidates const& candidates, HIMAGELIST icons) : candidates_(candidates), icons_(icons) {}
  FindList(FindList const&) = delete;
  FindList& operator=(FindList const&) = delete;

  // Takes over a report list view (owner-drawn, owner data, no scrolling of its own): a digit
  // key is sent to its parent as `digitCommand` (the digit in the notification code), the action
  // key posted as `takeCommand`. False, with no list, when the list view cannot be taken over
  // (there is none, or its keys cannot be had).
  bool Attach(HWND list, UINT digitCommand, UINT takeCommand);
  HWND Window() const { return list_; }
  // What joins the popups of a row's second line (" > ").
  std::wstring const& Joint() const { return joint_; }

  // Narrows the list to what `digits` find, the best highlighted, the letters they match marked;
  // with nothing typed, the few items used most (marked as such), then every item.
  void Show(std::u16string_view digits);
  // Shows these rows (indexes of the candidates) from the first, highlighted; the first
  // `mostUsed` are the items used most.
  void ShowRows(std::vector<std::size_t> rows, std::size_t mostUsed = 0);
  std::size_t RowCount() const { return rows_.size(); }
  // How many rows at the top are the items used most.
  std::size_t MostUsedRows() const { return mostUsed_; }
  // How many of the items used most Find lists first with nothing typed.
  static std::size_t const kMostUsedShown = 3;
  // The item of the highlighted row, or null.
  MenuItem* Highlighted() const;
  // The list's size changed: as many rows as fit now, the highlighted one among them.
  void Fit();

  UINT RowHeight() const;
  void Draw(DRAWITEMSTRUCT const& draw) const;
  // The caption of a shown row, for the list's own requests of its texts.
  void FillText(NMLVDISPINFOW& info) const;

 private:
  static LRESULT CALLBACK Keys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  bool OnKey(WPARAM key);
  // Highlights row `row` (kept within the rows), bringing it into view.
  void MoveTo(std::ptrdiff_t row);
  // The number of rows one screenful of the list holds (at least one).
  std::size_t PageRows() const;
  // Gives the list view the screenful from `top_` and the highlight, and has it painted.
  void Refresh();
  void DrawScrollMark(HDC dc, RECT const& row) const;

  FindCandidates const& candidates_;
  HIMAGELIST icons_;
  HWND list_ = nullptr;
  UINT digitCommand_ = 0;
  UINT takeCommand_ = 0;
  std::vector<std::size_t> rows_;
  std::size_t top_ = 0;        // the first row shown
  std::size_t highlight_ = 0;  // the highlighted row, when there are rows
  std::size_t mostUsed_ = 0;   // the rows of the items used most, at the top
  std::u16string digits_;      // what the rows were found by, for marking the letters
  std::wstring joint_;
  std::wstring mostUsedText_;  // the second line's word for the items used most
  Font marked_;                // the face of the letters that matched
};
