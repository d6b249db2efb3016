// The API manager's uploads: a post is created, then its files follow.
#include "SonbrixKit/core/api/SBSonbrixManager.h"

#include "SonbrixKit/core/api/SBUploadManager.h"
#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/net/SBDataMapper.h"
#include "SonbrixKit/core/net/SBProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAppdata.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"

#include <algorithm>

using platform::foundation::Error;
using platform::reactive::Signal;

namespace {

const QString downloadUrlsKey = QStringLiteral("SBAppdataDownloadUrlsKey");
const QString downloadUrlKey = QStringLiteral("SBAppdataDownloadUrlKey");
const QString contentTypeKey = QStringLiteral("SBAppdataContentTypeKey");

// Whether every file the post needs holds something to send.
bool filesAvailable(const SBFileHandle& files, const QList<QUrl>& required) {
  // A file with length 0 counts as unavailable, just like one that cannot be measured as longer
  // than that. An empty list of required files passes.
  return std::all_of(required.begin(), required.end(),
                     [&files](const QUrl& file) { return files.lengthOfFile(file) > 0; });
}

std::shared_ptr<SBProgressManager> span(double from, double to, const SBProgressManager::ProgressBlock& block) {
  return std::make_shared<SBProgressManager>(from, to, block);
}

// The post's app data after its file is up: the list of download URLs, then the
// record's own app data on top.
QVariantMap appdataWithDownloadList(const std::shared_ptr<SBAppdata>& answer, const SBContent& content) {
  QVariantList downloads;
  if (answer && !answer->downloadUrl.isEmpty()) {
    downloads << QVariantMap{
        {downloadUrlKey, answer->downloadUrl},
        {contentTypeKey, content.appdataContent ? content.appdataContent->contentType : QString()}};
  }
  // The list is written even when there is no download URL; it is then empty, so the key is
  // present after each update.
  return SBDictionary::merge(content.appData, {{downloadUrlsKey, downloads}});
}

// A created post whose files did not all arrive is of no use to anyone: it is
// deleted, as far as the service lets us, before the failure is passed on.
Signal deletingPostOnFailure(const Signal& steps, const std::shared_ptr<SBProvider>& provider,
                             const SBRequestBuilder::Request& deletion, const QString& postId) {
  return steps.catchError([provider, deletion, postId](const Error& error) {
    SBLog("WARN", QStringLiteral("Deleting the incomplete post %1").arg(postId));
    // The deletion runs to its end first, and then the original error is passed on. Its values are
    // dropped and its own failure is turned into an empty signal, so the subscriber always learns
    // why the upload failed and not why the clean-up did.
    return provider->request(deletion).ignoreValues().catchTo(Signal::empty()).concat(Signal::error(error));
  });
}

}  // namespace

Signal SBSonbrixManager::uploadVideo(std::shared_ptr<SBVideoContent> content, const QString& profileId,
                                     SBProgressManager::ProgressBlock onProgress) const {
  // Nothing happens until subscription, and the file check is repeated for each one. The lambda
  // captures the manager itself, so the manager must stay alive while the upload runs.
  return Signal::defer([this, content, profileId, onProgress] {
    QList<QUrl> required{content->videoUrl, content->thumbnailUrl};
    if (content->appdataContent) required << content->appdataContent->contentUrl;
    // The check comes before the post is created, so a missing file ends the upload with nothing
    // on the service to delete.
    if (!filesAvailable(*uploadManager_->fileManager()->fileHandle(), required)) {
      return Signal::error(SBError::mediaNotAvailable());
    }
    const bool withAppdata = content->appdataContent != nullptr;
    const auto thumbnailProgress = span(0, 0.1, onProgress);
    // The ranges join up: the thumbnail takes 0 to 0.1 and the video goes on from 0.1. With app
    // data the video stops at 0.8 and leaves the rest to it; without app data the video runs to
    // 1.0.
    const auto videoProgress = span(0.1, withAppdata ? 0.8 : 1.0, onProgress);
    const auto appdataProgress = span(0.8, 1.0, onProgress);
    return send(requestBuilder_->buildPostCreate(*content, profileId)).flattenMap([=, this](const QVariant& created) {
      const auto result = created.value<std::shared_ptr<SBVideoResult>>();
      // Without a mapped result there is no id to upload to or to delete by, so this error is
      // returned outside deletingPostOnFailure.
      if (!result) return Signal::error(SBError::mapperError());
      // The uploads run one after the other, since concat starts the next only when the previous
      // one completes; a failure skips the rest. ignoreValues drops the answers of the steps, so
      // the created post is the single value, and it arrives only when all files are up.
      const Signal steps = uploadManager_->uploadThumbnail(content, result, thumbnailProgress)
                               .concat(uploadManager_->uploadVideo(content, result, videoProgress))
                               .concat(withAppdata ? uploadAppdata(result, content, appdataProgress) : Signal::empty())
                               .ignoreValues()
                               .concat(Signal::value(created));
      // The deletion request is built for each created post but sent only if one of the steps
      // fails.
      return deletingPostOnFailure(steps, provider_, requestBuilder_->buildPostDelete(result->videoId()),
                                   result->videoId());
    });
  });
}

Signal SBSonbrixManager::uploadPhoto(std::shared_ptr<SBPhotoContent> content, const QString& profileId,
                                     SBProgressManager::ProgressBlock onProgress) const {
  return Signal::defer([this, content, profileId, onProgress] {
    const bool withOriginal = !content->orignalPhotoURL.isEmpty();
    QList<QUrl> required{content->photoURL};
    // The original photo is optional, but once its URL is set its file must be there too, or no
    // post is created.
    if (withOriginal) required << content->orignalPhotoURL;
    if (!filesAvailable(*uploadManager_->fileManager()->fileHandle(), required)) {
      return Signal::error(SBError::mediaNotAvailable());
    }
    const auto photoProgress = span(0, 0.5, onProgress);
    const auto originalProgress = span(0.5, 1.0, onProgress);
    return send(requestBuilder_->buildPostCreate(*content, profileId)).flattenMap([=, this](const QVariant& created) {
      const auto result = created.value<std::shared_ptr<SBPhotoResult>>();
      if (!result) return Signal::error(SBError::mapperError());
      // Same pattern as in uploadVideo: the photo, then the original if there is one, then the
      // created post as the only value.
      const Signal steps =
          uploadManager_->uploadPhoto(content, result, photoProgress)
              .concat(withOriginal ? uploadManager_->uploadOriginalPhoto(content, result, originalProgress)
                                   : Signal::empty())
              .ignoreValues()
              .concat(Signal::value(created));
      // A photo post is deleted by videoId as well; the result's id accessor has that name for
      // both kinds of post.
      return deletingPostOnFailure(steps, provider_, requestBuilder_->buildPostDelete(result->videoId()),
                                   result->videoId());
    });
  });
}

Signal SBSonbrixManager::uploadAppdata(std::shared_ptr<const SBResult> result, std::shared_ptr<const SBContent> content,
                                       std::shared_ptr<SBProgressManager> appdataProgress) const {
  // A caller may pass no progress manager; one without a block takes its place, so the upload is
  // handed an object in either case.
  if (!appdataProgress) appdataProgress = SBProgressManager::onlyWithProgressBlock(nullptr);
  const auto provider = provider_;
  const auto requestBuilder = requestBuilder_;
  // Three steps follow each other: the file is uploaded, the answer is mapped to SBAppdata, and
  // the post's app data is updated with the download URL from it. A failure in any step ends the
  // chain. The signal gives no values, only completion or an error.
  return uploadManager_->uploadAppdata(content, result, appdataProgress)
      .flattenMap([](const QVariant& answer) { return SBDataMapper::signalModel<SBAppdata>(answer); })
      .flattenMap([provider, requestBuilder, result, content](const QVariant& answer) {
        const QVariantMap appData = appdataWithDownloadList(answer.value<std::shared_ptr<SBAppdata>>(), *content);
        return provider->request(requestBuilder->buildPostAppdataUpdate(appData, result->videoId())).ignoreValues();
      });
}

Signal SBSonbrixManager::userProfilePictureUpload(std::shared_ptr<const SBUploadContent> picture, const QXKUser& user,
                                                  SBProgressManager::ProgressBlock onProgress) const {
  QUrl target = user.profileImagePrivateUrl;
  if (target.isEmpty()) {
    target = user.profileUrl;
    // Without a private image URL the target is derived from the profile URL with exactly one
    // slash in between: the paths "/users/7" and "/users/7/" both give "/users/7/image".
    target.setPath(target.path() + (target.path().endsWith(QLatin1Char('/')) ? "image" : "/image"));
  }
  // The upload changes the user's record, so it is marked as a change and a userGet under way at
  // the same time reads again.
  return changingUsers(
      {user.userId},
      uploadManager_->uploadContent(picture, target, SBProgressManager::onlyWithProgressBlock(std::move(onProgress)))
          .flattenMap([](const QVariant& answer) { return SBDataMapper::signalModel<QXKUser>(answer); }));
}
