#pragma once

#include "SonbrixKit/feed/SBFeedViewModel.h"

// A feed to be shown one post a page: a view manager presents it as the user playlist
// pager, in a stack of its own, where any other feed would be listed. Main thread.
class SBUserPlaylistPagerViewModel : public SBFeedViewModel {
 public:
  using SBFeedViewModel::SBFeedViewModel;
};
