#pragma once

#include "SonbrixKit/discover/SBSearchModel.h"

// The people scope: one page of users whose name matches the text, each an
// SBPeopleSearchResultModel.
class SBPeopleSearchModel : public SBSearchModel {
 public:
  using SBSearchModel::SBSearchModel;

 protected:
  platform::reactive::Signal doSearch(const QString& text) override;
};
