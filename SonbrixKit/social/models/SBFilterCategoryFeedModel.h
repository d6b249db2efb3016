/*
 * Narrows the filter feed to a single category, fixed at construction.
 */
#pragma once

#include "SonbrixKit/social/models/SBFilterFeedModel.h"

class SBCategory;

// The featured posts of one channel (category), 10 a page.
class SBFilterCategoryFeedModel : public SBFilterFeedModel {
 public:
  SBFilterCategoryFeedModel(std::shared_ptr<SBSessionModel> sessionModel, qint64 categoryID, const QString& name);
  static std::shared_ptr<SBFilterCategoryFeedModel> categoryFeed(std::shared_ptr<SBSessionModel> sessionModel,
                                                                 const SBCategory& category);

  qint64 categoryID() const { return categoryID_; }

 private:
  // The filter received its own copy of this id at construction, so changing it here would not
  // change what is requested.
  qint64 categoryID_;
};
