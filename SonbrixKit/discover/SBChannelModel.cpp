/*
 * Keeps a channel's category record and builds a feed from it and the session on request, without
 * holding on to the feed.
 */
#include "SonbrixKit/discover/SBChannelModel.h"

#include "SonbrixKit/social/models/SBFilterCategoryFeedModel.h"

SBChannelModel::SBChannelModel(SBCategory category, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), category_(std::move(category)) {}

std::shared_ptr<SBFeedModel> SBChannelModel::feedModel() const {
  return SBFilterCategoryFeedModel::categoryFeed(sessionModel(), category_);
}
