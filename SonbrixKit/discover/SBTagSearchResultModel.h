#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QString>

struct SBTagSearchResult;

// One hashtag of a hashtag search: the tag without "#" and its post count (0 when
// the service gave none).
class SBTagSearchResultModel : public SBBaseModel {
 public:
  SBTagSearchResultModel(const SBTagSearchResult& tag, std::shared_ptr<SBSessionModel> sessionModel);

  const QString& hashTag() const { return hashTag_; }
  qint64 count() const { return count_; }

 private:
  QString hashTag_;
  qint64 count_ = 0;
};
