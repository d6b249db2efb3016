#pragma once

#include "platform/ui/controllers/Activity.h"

#include <memory>

class SBMediaPost;
class SBSessionModel;
class SBViewManager;

// The share sheet's "Instagram" entry for a service post: offered when Instagram can
// be opened and the items hold a post; choosing it opens the repost card over the
// current screen, where the repost goes on, and finishes the sheet at once.
class SBInstagramActivity : public platform::ui::Activity {
 public:
  static inline const QString postToInstagramType = QStringLiteral("co.sonbrix.UIActivityTypePostToInstagram");

  SBInstagramActivity(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBMediaPost>& mediaPost() const { return mediaPost_; }

  QString activityType() const override { return postToInstagramType; }
  QString activityTitle() const override { return QStringLiteral("Instagram"); }
  bool canPerformWithActivityItems(const QVariantList& items) const override;
  // The last post among the items is the one reposted.
  void prepareWithActivityItems(const QVariantList& items) override;
  void performActivity() override;

 private:
  std::shared_ptr<SBMediaPost> mediaPost_;
  std::shared_ptr<SBSessionModel> sessionModel_;
  std::shared_ptr<SBViewManager> viewManager_;
};
