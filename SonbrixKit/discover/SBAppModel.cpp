/*
 * Builds the post models of one app record up front, and its store and link models on demand.
 */
#include "SonbrixKit/discover/SBAppModel.h"

#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"

SBAppModel::SBAppModel(SBApp app, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), app_(std::move(app)) {
  for (const auto& post : app_.featuredMediaPosts) {
    // Null posts are dropped, so a position in postModels_ may differ from that in
    // featuredMediaPosts.
    if (post) postModels_ << std::make_shared<SBFeedPostModel>(post, this->sessionModel(), false);
  }
}

std::shared_ptr<SBStoreKitModel> SBAppModel::store() const {
  return std::make_shared<SBStoreKitModel>(app_.appLinks.get(), sessionModel());
}

std::shared_ptr<SBOpenModel> SBAppModel::make() const {
  return SBOpenModel::makeWithAppLinks(app_.appLinks ? *app_.appLinks : SBMediaPostAppLinks(), sessionModel());
}
