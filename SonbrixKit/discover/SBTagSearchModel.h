#pragma once

#include "SonbrixKit/discover/SBSearchModel.h"

// The hashtag scope: up to 50 tags matching the text, each an SBTagSearchResultModel.
class SBTagSearchModel : public SBSearchModel {
 public:
  using SBSearchModel::SBSearchModel;

 protected:
  platform::reactive::Signal doSearch(const QString& text) override;
};
