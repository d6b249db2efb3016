/*
 * Sets up a filter feed for the featured posts of one category, leaving the requests and paging to
 * the base class.
 */
#include "SonbrixKit/social/models/SBFilterCategoryFeedModel.h"

#include "SonbrixKit/core/lists/SBCategory.h"

namespace {

// A free function, because the base constructor needs the finished filter before any member of the
// derived class exists.
SBSonbrixFilterBuilder featuredOfCategory(qint64 categoryID) {
  SBSonbrixFilterBuilder filter;
  filter.featured = true;
  filter.categoryID = categoryID;
  filter.size = 10;
  return filter;
}

}  // namespace

SBFilterCategoryFeedModel::SBFilterCategoryFeedModel(std::shared_ptr<SBSessionModel> sessionModel, qint64 categoryID,
                                                     const QString& name)
    : SBFilterFeedModel(std::move(sessionModel), featuredOfCategory(categoryID), name), categoryID_(categoryID) {}

std::shared_ptr<SBFilterCategoryFeedModel> SBFilterCategoryFeedModel::categoryFeed(
    std::shared_ptr<SBSessionModel> sessionModel, const SBCategory& category) {
  return std::make_shared<SBFilterCategoryFeedModel>(std::move(sessionModel), category.id, category.name);
}
