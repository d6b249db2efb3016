/*
 * Builds the coloured text of a hashtag row once, at construction, and creates the tag's feed only
 * when target is called.
 */
#include "SonbrixKit/discover/SBTagSearchResultViewModel.h"

#include "SonbrixKit/discover/SBTagSearchResultModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

// The base receives a copy of the pointer before it is moved into tag_, so the body must read the
// tag through tag_.
SBTagSearchResultViewModel::SBTagSearchResultViewModel(std::shared_ptr<SBTagSearchResultModel> model,
                                                       std::shared_ptr<SBViewManager> viewManager)
    : SBSearchResultViewModel(model, std::move(viewManager)), tag_(std::move(model)) {
  const auto font = mediumSBFeedFontWithSize(14);
  resultString_.append(QStringLiteral("#"), font, sbFeedLightTextColor());
  resultString_.append(tag_->hashTag(), font, sbFeedVeryDarkTextColor());
}

std::shared_ptr<SBBaseViewModel> SBTagSearchResultViewModel::target() {
  const auto factory = tag_->modelFactory();
  // Without a model factory no feed can be built, and null tells the caller there is no target.
  if (!factory) return nullptr;
  return std::make_shared<SBHashtagFeedViewModel>(factory->feedModelFromTagSearchResultModel(tag_->hashTag()),
                                                  viewManager(), tag_->count());
}
