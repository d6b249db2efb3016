#pragma once

#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

// The posts the post filter request answers for one filter, page after page.
class SBFilterFeedModel : public SBFeedModel {
 public:
  SBFilterFeedModel(std::shared_ptr<SBSessionModel> sessionModel, SBSonbrixFilterBuilder filter, const QString& name);
  // The featured posts of a hashtag, 20 a page, named after it.
  static std::shared_ptr<SBFilterFeedModel> tag(const QString& tag, std::shared_ptr<SBSessionModel> sessionModel);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;

  const SBSonbrixFilterBuilder& builder() const { return builder_; }

 private:
  platform::reactive::Signal filtered(const SBSonbrixFilterBuilder& filter) const;

  SBSonbrixFilterBuilder builder_;
};
