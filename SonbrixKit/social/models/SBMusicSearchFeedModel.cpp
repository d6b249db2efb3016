/*
 * Turns the results of a song search into one page of posts, with no request of its own. The
 * results are read when `loadFirstBatch` is called and not at construction, so `musicResultModel_`
 * must not be null by then.
 */
#include "SonbrixKit/social/models/SBMusicSearchFeedModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBMusicSearchResults.h"

using platform::reactive::Signal;

SBMusicSearchFeedModel::SBMusicSearchFeedModel(std::shared_ptr<SBSessionModel> sessionModel,
                                               std::shared_ptr<const SBMusicSearchResults> musicResultModel)
    : SBFeedModel(std::move(sessionModel), QString()), musicResultModel_(std::move(musicResultModel)) {}

Signal SBMusicSearchFeedModel::loadFirstBatch() {
  QVariantList posts;
  for (const auto& post : musicResultModel_->searchResultPosts()) posts << QVariant::fromValue(post);
  return Signal::value(QVariant::fromValue(SBPagination::withData(posts)));
}
