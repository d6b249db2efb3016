/*
 * Connects the share sheet to the repost card. The sheet's items are searched for a post, the post
 * is kept in mediaPost_, and performing the activity wraps it in a model and view model for the
 * view manager to show. Preparation has to come before performing, which otherwise finds no post
 * and only finishes.
 */
#include "SonbrixKit/share/SBInstagramActivity.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBInstagramActivityViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/Application.h"

#include <algorithm>

namespace {
// QVariant::value gives a null pointer when the item holds another type, so links and texts among
// the items are passed over.
std::shared_ptr<SBMediaPost> postIn(const QVariant& item) { return item.value<std::shared_ptr<SBMediaPost>>(); }
}  // namespace

SBInstagramActivity::SBInstagramActivity(std::shared_ptr<SBSessionModel> sessionModel,
                                         std::shared_ptr<SBViewManager> viewManager)
    : sessionModel_(std::move(sessionModel)), viewManager_(std::move(viewManager)) {}

bool SBInstagramActivity::canPerformWithActivityItems(const QVariantList& items) const {
  return platform::ui::Application::shared().canOpenURL(QUrl(QStringLiteral("instagram://app"))) &&
         std::any_of(items.begin(), items.end(), [](const QVariant& item) { return postIn(item) != nullptr; });
}

void SBInstagramActivity::prepareWithActivityItems(const QVariantList& items) {
  for (const QVariant& item : items) {
    if (auto post = postIn(item)) mediaPost_ = std::move(post);
  }
}

void SBInstagramActivity::performActivity() {
  if (mediaPost_ && viewManager_) {
    auto model = std::make_shared<SBInstagramActivityModel>(sessionModel_, mediaPost_);
    viewManager_->alert(std::make_shared<SBInstagramActivityViewModel>(std::move(model), viewManager_));
  }
  activityDidFinish(true);
}
