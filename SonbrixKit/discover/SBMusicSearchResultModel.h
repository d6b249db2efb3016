/*
 * Pairs a found post with the session it belongs to, the two things a result row needs to build
 * its feed post model.
 */
#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

class SBMediaPost;

// One post of a music search.
class SBMusicSearchResultModel : public SBBaseModel {
 public:
  SBMusicSearchResultModel(std::shared_ptr<SBMediaPost> mediaPost, std::shared_ptr<SBSessionModel> sessionModel)
      : SBBaseModel(std::move(sessionModel)), mediaPost_(std::move(mediaPost)) {}

  const std::shared_ptr<SBMediaPost>& mediaPost() const { return mediaPost_; }

 private:
  std::shared_ptr<SBMediaPost> mediaPost_;
};
