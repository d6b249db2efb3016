#pragma once

#include "SonbrixKit/social/SBBaseModel.h"

#include <memory>

class SBContent;

// The model of a screen that composes a post: the content record the screen edits
// in place (caption, privacy, collaboration, category). Main thread.
class SBShareSonbrixBaseModel : public SBBaseModel {
 public:
  SBShareSonbrixBaseModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content);

  const std::shared_ptr<SBContent>& content() const { return content_; }

 private:
  std::shared_ptr<SBContent> content_;
};
