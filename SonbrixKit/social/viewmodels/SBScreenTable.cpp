/*
 * Finds the screen for a view model in one of four row lists, all searched by `firstMatch`.
 * Matching and making are one step: a row's `make` casts the view model and, if that succeeds,
 * calls the factory, so a look-up also creates the screen.
 */
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

SBScreenTable& SBScreenTable::shared() {
  static SBScreenTable table;
  return table;
}

// Assigning a fresh table empties all four lists in place, so references taken from `shared` stay
// valid.
void SBScreenTable::reset() { *this = SBScreenTable(); }

std::optional<SBScreenTable::Match> SBScreenTable::firstMatch(const Rows& rows,
                                                              const std::shared_ptr<SBBaseViewModel>& viewModel) {
  if (!viewModel) return std::nullopt;
  for (const Row& row : rows) {
    // Tests for a value, not for a screen: a matching row whose factory answers null still ends
    // the search, and later rows are not tried.
    if (auto screen = row.make(viewModel)) return Match{std::move(*screen), row.presentation};
  }
  return std::nullopt;
}

std::optional<SBScreenTable::Match> SBScreenTable::pushScreen(const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  return firstMatch(push_, viewModel);
}

std::optional<SBScreenTable::Match> SBScreenTable::presentationScreen(
    const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  return firstMatch(presentation_, viewModel);
}

std::optional<SBScreenTable::Match> SBScreenTable::previewScreen(
    const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  return firstMatch(preview_, viewModel);
}

std::optional<SBScreenTable::Match> SBScreenTable::alertScreen(
    const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  return firstMatch(alert_, viewModel);
}
