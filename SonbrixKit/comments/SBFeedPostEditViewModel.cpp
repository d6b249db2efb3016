/*
 * Carries the changes of the post editor to the feed post's record, to the service and to the
 * feed. The caption goes through a comments view model built here on the same media post. A song
 * passes from the picker's completion into updateTagMusicWithData, which changes the shared post
 * at once and undoes that when sending fails. handleMusicUpdated then tells listeners that the
 * post has new music.
 */
#include "SonbrixKit/comments/SBFeedPostEditViewModel.h"

#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedPostTagMusicModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonObject>

using platform::reactive::Signal;

// The base class copies `model` before the member takes it over by move, so the body must use
// postModel_: `model` is empty by then.
SBFeedPostEditViewModel::SBFeedPostEditViewModel(std::shared_ptr<SBFeedPostModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager), postModel_(std::move(model)) {
  commentsViewModel_ = std::make_shared<SBCommentsViewModel>(
      std::make_shared<SBCommentsModel>(postModel_->mediaPost(), postModel_->sessionModel()), viewManager);
  commentsViewModel_->setFeedPostModel(postModel_);
}

qint64 SBFeedPostEditViewModel::aspectRatio() const { return postModel_->mediaPost()->aspectRatio; }

QUrl SBFeedPostEditViewModel::thumbnailURL() const { return postModel_->mediaPost()->thumbnailUrl; }

void SBFeedPostEditViewModel::showTagMusic(TagCompletion completion) {
  const auto tag = postModel_->tagMusic();
  // Without a tag model no picker opens and `completion` is never called.
  if (!tag) return;
  // The completion is set before the picker opens, so it is in place for whatever answer follows.
  tag->setCompletedTag(std::move(completion));
  tag->openTagMusic();
}

Signal SBFeedPostEditViewModel::updateTagMusicWithData(const QVariantMap& song) {
  const auto post = postModel_->mediaPost();
  // A removed tag names its addresses as empty strings: no address at all.
  QVariantMap tag = song;
  for (const char* key :
       {"artistViewUrl", "collectionViewUrl", "trackViewUrl", "previewUrl", "artworkUrl60", "artworkUrl100"}) {
    // For instance, a song with an empty "previewUrl" and a filled "trackViewUrl" loses only the
    // first key; removing a missing key does nothing.
    if (tag.value(QString::fromLatin1(key)).toString().isEmpty()) tag.remove(QString::fromLatin1(key));
  }
  platform::foundation::Error error;
  // Both early failures, a song that does not map and a missing session, return before the post is
  // touched, so there is nothing to restore.
  const auto music = SBMediaPostMusic::jsonMap().fromJson(QJsonObject::fromVariantMap(tag), &error);
  if (!music) return Signal::error(SBError::parsingError(error));
  const auto manager = SBModelServices::sonbrixManager(*postModel_);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  const auto earlier = post->music();
  post->setMusic(music);
  // What is sent is written back from the mapped record, not taken from the caller's dictionary,
  // so the post and the service get the same tag.
  const QVariantMap sent = SBMediaPostMusic::jsonMap().toJson(*music).toVariantMap();
  return manager->postUpdateMusic(*post, sent).doError([post, earlier](const platform::foundation::Error&) {
    // The post keeps what the service keeps.
    post->setMusic(earlier);
  });
}

void SBFeedPostEditViewModel::handleMusicUpdated() {
  // The dictionary is built before queuing, so the queued block needs nothing from this object and
  // may outlive it.
  const QVariantMap userInfo{{SBFeedPostModel::feedPostIdKey, postModel_->mediaPost()->id},
                             {SBFeedViewController::feedPostNewMusicKey, QStringLiteral("YES")}};
  platform::foundation::DispatchQueue::main().async([userInfo] {
    platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::feedPostUpdatedNotification,
                                                                   nullptr, userInfo);
  });
}
