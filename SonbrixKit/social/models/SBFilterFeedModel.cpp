/*
 * Answers each batch of a feed by sending one stored filter to the service. The first batch sends
 * it as it is, later ones send it continued after the cursor the caller passes in.
 */
#include "SonbrixKit/social/models/SBFilterFeedModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

SBFilterFeedModel::SBFilterFeedModel(std::shared_ptr<SBSessionModel> sessionModel, SBSonbrixFilterBuilder filter,
                                     const QString& name)
    : SBFeedModel(std::move(sessionModel), name), builder_(std::move(filter)) {}

std::shared_ptr<SBFilterFeedModel> SBFilterFeedModel::tag(const QString& tag,
                                                          std::shared_ptr<SBSessionModel> sessionModel) {
  // The tag serves twice, as the search condition and as the feed's name.
  SBSonbrixFilterBuilder filter;
  filter.featured = true;
  filter.tag = tag;
  filter.size = 20;
  return std::make_shared<SBFilterFeedModel>(std::move(sessionModel), filter, tag);
}

Signal SBFilterFeedModel::loadFirstBatch() { return filtered(builder_); }
Signal SBFilterFeedModel::loadNextBatch(qint64 after) { return filtered(builder_.continueAfter(after)); }

// The manager is looked up again for each batch, not kept. Without one the result is an empty
// signal, so the caller gets no page and no error.
Signal SBFilterFeedModel::filtered(const SBSonbrixFilterBuilder& filter) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->filterGet(filter) : Signal::empty();
}
