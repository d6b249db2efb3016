/*
 * Turns one found post into a row: the constructor copies out the texts and artwork to show and
 * keeps the post and session in a feed post model, from which both the peek and the opened feed
 * are made.
 */
#include "SonbrixKit/discover/SBMusicSearchResultViewModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/discover/SBMusicSearchResultModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

SBMusicSearchResultViewModel::SBMusicSearchResultViewModel(std::shared_ptr<SBMusicSearchResultModel> model,
                                                           std::shared_ptr<SBViewManager> viewManager)
    : SBSearchResultViewModel(model, std::move(viewManager)),
      feedPostModel_(std::make_shared<SBFeedPostModel>(model->mediaPost(), model->sessionModel(), false)),
      username_(model->mediaPost()->username()) {
  // A post without music leaves artwork, artist and track empty; the user name is still set.
  if (const auto music = model->mediaPost()->music()) {
    musicArtworkURL_ = music->artworkUrl100;
    artistName_ = music->artistName;
    trackName_ = music->trackName;
  }
}

std::shared_ptr<platform::ui::ViewController> SBMusicSearchResultViewModel::preview() {
  if (!viewManager()) return nullptr;
  // Each peek gets a feed post model of its own for the same post and session, apart from the
  // row's.
  auto post = std::make_shared<SBFeedPostModel>(feedPostModel_->mediaPost(), feedPostModel_->sessionModel(), false);
  return viewManager()->preview(SBFeedPostViewModel::create(std::move(post), viewManager(), true, false));
}

std::shared_ptr<SBBaseViewModel> SBMusicSearchResultViewModel::target() {
  const auto factory = feedPostModel_->modelFactory();
  // Without a factory the result opens nothing, as the base takes a null target to mean there is
  // no screen to push.
  if (!factory) return nullptr;
  return SBFeedViewModel::create(factory->feedModelFromPostId(feedPostModel_->mediaPost()->id), viewManager());
}
