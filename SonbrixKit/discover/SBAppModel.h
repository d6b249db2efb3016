#pragma once

#include "SonbrixKit/core/lists/SBApp.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QList>

class SBFeedPostModel;
class SBOpenModel;
class SBStoreKitModel;

// One partner app of the storage bucket's list: its record and one post model per
// featured post, in list order, made once.
class SBAppModel : public SBBaseModel {
 public:
  SBAppModel(SBApp app, std::shared_ptr<SBSessionModel> sessionModel);

  const SBApp& app() const { return app_; }
  const QList<std::shared_ptr<SBFeedPostModel>>& postModels() const { return postModels_; }
  // The app's store page, new at each call.
  std::shared_ptr<SBStoreKitModel> store() const;
  // The app's "make" link, new at each call.
  std::shared_ptr<SBOpenModel> make() const;

 private:
  SBApp app_;
  QList<std::shared_ptr<SBFeedPostModel>> postModels_;
};
