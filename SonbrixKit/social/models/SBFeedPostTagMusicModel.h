#pragma once

#include "SonbrixKit/core/session/SBMusicTagRequest.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QString>

#include <functional>

class SBMediaPost;

// Asks the host to tag a song on a post: opening it ends the flow with this model
// as its result, which the host answers with its song picker in tag mode.
class SBFeedPostTagMusicModel : public SBBaseModel,
                                public SBMusicTagRequest,
                                public std::enable_shared_from_this<SBFeedPostTagMusicModel> {
 public:
  // Handed unchanged to the host.
  using Completion = std::function<void(const QVariant& result)>;

  SBFeedPostTagMusicModel(const std::shared_ptr<SBMediaPost>& mediaPost, std::shared_ptr<SBSessionModel> sessionModel);

  const QString& mediaPostId() const { return mediaPostId_; }
  Completion completedTag() const override { return completedTag_; }
  void setCompletedTag(Completion completion) { completedTag_ = std::move(completion); }

  // Finishes the session model's flow with this model as the result.
  void openTagMusic();

 private:
  const QString mediaPostId_;
  Completion completedTag_;
};
