// Posting a content record and the profile picture.
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"

using platform::reactive::Signal;

namespace {

// One render serves the whole process. The function-local static is built at the first call, so
// installing works even during static initialisation elsewhere. It starts empty, which posting()
// tests for.
SBSession::UploadRender& installedUploadRender() {
  static SBSession::UploadRender render;
  return render;
}

}  // namespace

void SBSession::installUploadRender(UploadRender render) { installedUploadRender() = std::move(render); }

Signal SBSession::upload(const std::shared_ptr<const SBContent>& content, UploadProgress progress) const {
  return signedInWork(posting(content, std::move(progress)));
}

// A photo goes straight to the manager, and a video is rendered first unless the settings skip
// that. Any other content, null included, fails both casts and ends in actionNotPossible. The path
// is chosen when this is called, not when the signal is subscribed to.
Signal SBSession::posting(const std::shared_ptr<const SBContent>& content, const UploadProgress& progress) const {
  const auto uploading = [progress](double fraction) {
    if (progress) progress(true, fraction);
  };
  // Read once here and captured below, so an upload that follows a long render still goes to the
  // user who started it.
  const QString profileId = userId();
  const auto manager = registry_->sonbrixManager();
  if (const auto photo = std::dynamic_pointer_cast<const SBPhotoContent>(content)) {
    return manager->uploadPhoto(std::static_pointer_cast<SBPhotoContent>(photo->copy()), profileId, uploading);
  }
  const auto video = std::dynamic_pointer_cast<const SBVideoContent>(content);
  if (!video) return Signal::error(SBSessionError::actionNotPossible());
  auto record = std::static_pointer_cast<SBVideoContent>(video->copy());
  if (settings().skipRendering()) return manager->uploadVideo(record, profileId, uploading);
  const UploadRender& render = installedUploadRender();
  if (!render) return Signal::error(SBSessionError::methodNotImplemented());
  // The render has the first half of the progress and the upload the second, so a
  // bar that shows it never runs back.
  const auto preparing = [progress](double fraction) {
    // A render half done reports 0.25 here, and an upload half done reports 0.75 below. The flag
    // is false while rendering and true while uploading.
    if (progress) progress(false, fraction / 2);
  };
  const auto uploadingRendered = [progress](double fraction) {
    if (progress) progress(true, 0.5 + fraction / 2);
  };
  // The upload starts when the render sends its value; a render error passes through and nothing
  // is uploaded. The value must hold a shared SBVideoContent, since another type would turn into a
  // null record.
  return render(record, preparing).flattenMap([manager, profileId, uploadingRendered](const QVariant& rendered) {
    return manager->uploadVideo(rendered.value<std::shared_ptr<SBVideoContent>>(), profileId, uploadingRendered);
  });
}

std::shared_ptr<SBTask> SBSession::upload(const std::shared_ptr<const SBContent>& content, UploadProgress progress,
                                          Completion completion) const {
  return startSignedInTask(upload(content, std::move(progress)), std::move(completion));
}

std::shared_ptr<SBTask> SBSession::updateProfilePicture(std::shared_ptr<const SBUploadContent> picture,
                                                        std::function<void(double fraction)> progress,
                                                        Completion completion) {
  // Has to come before user() is dereferenced below.
  if (!userIsRegisterd()) return rejected(SBSessionError::actionNotPossible(), completion);
  // Delivery moves to the main scheduler before doNext, so the new record is applied there. The
  // callback holds the session weakly and carries the profile id of the start, not the one current
  // when the answer arrives.
  const Signal updated = registry_->sonbrixManager()
                             ->userProfilePictureUpload(std::move(picture), *user(), std::move(progress))
                             .deliverOn(environment_.mainScheduler)
                             .doNext([weak = weak_from_this(), profileId = userId()](const QVariant& value) {
                               if (const auto self = weak.lock()) {
                                 self->applyUserOf(profileId, value.value<std::shared_ptr<QXKUser>>());
                               }
                             });
  return startSignedInTask(updated, std::move(completion));
}
