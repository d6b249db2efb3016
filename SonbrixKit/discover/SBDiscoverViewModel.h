#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

class SBDiscoverBannerViewModel;
class SBFeedViewModel;
class SBSearchViewModel;
class SBSessionModel;
class SBTagsViewModel;

// What the Discover tab shows: the banners, the trending hashtags, the popular posts
// and the three search scopes, with the scope being searched and the last text, so
// that choosing another scope searches that text there. The add-items screen of the
// radio uses one with the three searches only. Main thread.
class SBDiscoverViewModel : public SBNavigateableBaseViewModel {
 public:
  enum Scope { Tags = 0, People = 1, Music = 2 };

  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;
  // A view model over `sessionModel` with the three searches set (music over all posts).
  static std::shared_ptr<SBDiscoverViewModel> withSearches(std::shared_ptr<SBSessionModel> sessionModel,
                                                           std::shared_ptr<SBViewManager> viewManager);

  // int: 0 hashtags, 1 people, anything else music; 0 at first.
  const platform::reactive::ObservableProperty& showSearchResultMode() const { return showSearchResultMode_; }
  int searchResultMode() const { return showSearchResultMode_.get<int>(); }

  // Keeps `text` as the last search and hands it to the search of the current scope.
  void search(const QString& text);
  // Switch the scope and search the last text there.
  void tagsSelected();
  void peopleSelected();
  void musicSelected();
  // Null until the first search.
  const QString& lastSearch() const { return lastSearch_; }

  const std::shared_ptr<SBSearchViewModel>& tagSearchViewModel() const { return tagSearchViewModel_; }
  void setTagSearchViewModel(std::shared_ptr<SBSearchViewModel> viewModel) {
    tagSearchViewModel_ = std::move(viewModel);
  }
  const std::shared_ptr<SBSearchViewModel>& peopleSearchViewModel() const { return peopleSearchViewModel_; }
  void setPeopleSearchViewModel(std::shared_ptr<SBSearchViewModel> viewModel) {
    peopleSearchViewModel_ = std::move(viewModel);
  }
  const std::shared_ptr<SBSearchViewModel>& musicSearchViewModel() const { return musicSearchViewModel_; }
  void setMusicSearchViewModel(std::shared_ptr<SBSearchViewModel> viewModel) {
    musicSearchViewModel_ = std::move(viewModel);
  }
  const std::shared_ptr<SBFeedViewModel>& popularViewModel() const { return popularViewModel_; }
  void setPopularViewModel(std::shared_ptr<SBFeedViewModel> viewModel) { popularViewModel_ = std::move(viewModel); }
  const std::shared_ptr<SBDiscoverBannerViewModel>& bannerViewModel() const { return bannerViewModel_; }
  void setBannerViewModel(std::shared_ptr<SBDiscoverBannerViewModel> viewModel) {
    bannerViewModel_ = std::move(viewModel);
  }
  const std::shared_ptr<SBTagsViewModel>& popularTagsViewModel() const { return popularTagsViewModel_; }
  void setPopularTagsViewModel(std::shared_ptr<SBTagsViewModel> viewModel) {
    popularTagsViewModel_ = std::move(viewModel);
  }

 private:
  const std::shared_ptr<SBSearchViewModel>& searchViewModelOf(int scope) const;
  void select(Scope scope);

  platform::reactive::ObservableProperty showSearchResultMode_{int(Tags)};
  QString lastSearch_;
  std::shared_ptr<SBSearchViewModel> tagSearchViewModel_;
  std::shared_ptr<SBSearchViewModel> peopleSearchViewModel_;
  std::shared_ptr<SBSearchViewModel> musicSearchViewModel_;
  std::shared_ptr<SBFeedViewModel> popularViewModel_;
  std::shared_ptr<SBDiscoverBannerViewModel> bannerViewModel_;
  std::shared_ptr<SBTagsViewModel> popularTagsViewModel_;
};
