/*
 * Stamps the credit and the public flag on the screen's content record, then hands that same
 * record to the session's share dialog.
 */
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"

#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/share/SBShareDialog.h"

SBShareSonbrixBaseModel::SBShareSonbrixBaseModel(std::shared_ptr<SBSessionModel> sessionModel,
                                                 std::shared_ptr<SBContent> content)
    : SBBaseModel(std::move(sessionModel)), content_(std::move(content)) {}

platform::reactive::Signal SBShareSonbrixBaseModel::shareAnonymouslyFeaturing(
    const std::optional<SBSocialNetworkUser>& featured, SBSession::UploadProgress progress) const {
  // With no featured account an earlier credit is cleared, so sharing the record again does not
  // carry it along.
  content_->featuredSocialNetwork = featured ? std::make_shared<SBSocialNetworkUser>(*featured) : nullptr;
  content_->isPublic = true;
  return SBShareDialog::forSession(session())->shareAnonymouslyWithContent(content_, std::move(progress));
}
