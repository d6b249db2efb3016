/*
 * Runs the Discover search across its scopes. A typed text is remembered and passed to the current
 * scope's search; switching scope repeats the remembered text in the new one. The current scope
 * lives in an observable number, which the screen can follow.
 */
#include "SonbrixKit/discover/SBDiscoverViewModel.h"

#include "SonbrixKit/discover/SBMusicSearchModel.h"
#include "SonbrixKit/discover/SBPeopleSearchModel.h"
#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/discover/SBTagSearchModel.h"

std::shared_ptr<SBDiscoverViewModel> SBDiscoverViewModel::withSearches(std::shared_ptr<SBSessionModel> sessionModel,
                                                                       std::shared_ptr<SBViewManager> viewManager) {
  // The session model is copied at each use, since the searches below share it.
  auto discover = std::make_shared<SBDiscoverViewModel>(std::make_shared<SBBaseModel>(sessionModel), viewManager);
  discover->setTagSearchViewModel(
      std::make_shared<SBSearchViewModel>(std::make_shared<SBTagSearchModel>(sessionModel), viewManager));
  discover->setPeopleSearchViewModel(
      std::make_shared<SBSearchViewModel>(std::make_shared<SBPeopleSearchModel>(sessionModel), viewManager));
  discover->setMusicSearchViewModel(
      std::make_shared<SBSearchViewModel>(std::make_shared<SBMusicSearchModel>(sessionModel), viewManager));
  return discover;
}

void SBDiscoverViewModel::search(const QString& text) {
  lastSearch_ = text;
  // A scope whose search was never set is passed over, but the text is kept for a later switch.
  if (const auto& scope = searchViewModelOf(searchResultMode())) scope->search(text);
}

void SBDiscoverViewModel::tagsSelected() { select(Tags); }
void SBDiscoverViewModel::peopleSelected() { select(People); }
void SBDiscoverViewModel::musicSelected() { select(Music); }

// After search("cat") under hashtags, peopleSelected() sets the mode to 1 and then searches people
// for "cat". Before a first search the text passed on is null.
void SBDiscoverViewModel::select(Scope scope) {
  showSearchResultMode_.setValue(int(scope));
  if (const auto& searchViewModel = searchViewModelOf(scope)) searchViewModel->search(lastSearch_);
}

// Returns a reference to the member, so it may be null and lasts no longer than this view model.
const std::shared_ptr<SBSearchViewModel>& SBDiscoverViewModel::searchViewModelOf(int scope) const {
  switch (scope) {
    case Tags:
      return tagSearchViewModel_;
    case People:
      return peopleSearchViewModel_;
    default:
      return musicSearchViewModel_;
  }
}
