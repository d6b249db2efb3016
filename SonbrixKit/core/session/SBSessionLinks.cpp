// What reaches the session from outside: links of the app's scheme, universal links
// of the service's web host and remote notifications; and the posts the studio is
// asked to make, join or import.
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBBackgroundTask.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBApplicationManager.h"
#include "SonbrixKit/core/session/SBLinkIdentifier.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionDelegate.h"
#include "SonbrixKit/core/session/SBSessionModel.h"

using platform::reactive::Signal;

namespace {
// A refused link is logged without its query, fragment or credentials: a link of
// another app may carry that app's tokens.
QString loggableLink(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}
}  // namespace

bool SBSession::openURL(const QUrl& url, const std::shared_ptr<SBSessionDelegate>& delegate) {
  const auto link = std::make_shared<const SBAppLink>(SBAppLink::fromURL(settings().sonbrixAppSchema(), url));
  if (!link->canOpenURL()) {
    SBLog("WARN", QStringLiteral("OpenURL can't handle: %1").arg(loggableLink(url)));
    return false;
  }
  // The flow's subscription keeps its session model until the first result.
  const auto sessionModel = SBSessionModel::create(registry_);
  sessionModel->result()
      .deliverOn(environment_.mainScheduler)
      .subscribeNext([sessionModel, host = std::weak_ptr(delegate)](const QVariant& value) {
        if (const auto result = value.value<std::shared_ptr<SBSessionResult>>()) result->delegate(host.lock().get());
      });
  if (SBApplicationManager().URLWillOpenThisApp(link->openURL())) {
    sessionModel->finishSessionWithResult(QVariant::fromValue(link));
  } else {
    SBOutsideAddress::open(link->openURL());
  }
  return true;
}

bool SBSession::openUniversalLink(const QUrl& url, const std::shared_ptr<SBSessionDelegate>& delegate) const {
  const auto postId = SBAppLink::universalLinkPostId(url, environment_.webHosts);
  return postId && delegate && delegate->sonbrixOpenMediaPost(*postId);
}

// Only a push the user opened (the application was not active) opens anything; one
// that arrives in the foreground lets the activity screen refresh through the
// notification the push model posts.
bool SBSession::openPush(const QVariantMap& payload, const std::shared_ptr<SBSessionDelegate>& delegate) const {
  return openPush(payload, delegate, !SBBackgroundTask::isActive());
}

bool SBSession::openPush(const QVariantMap& payload, const std::shared_ptr<SBSessionDelegate>& delegate,
                         bool opened) const {
  const auto push = SBActivityPushModel::parseUserInfo(payload);
  if (!push) return false;
  if (opened) {
    registry_->sessionCache()->cacheItem(QVariant::fromValue(push), SBSessionCache::pushKey);
    if (delegate) push->handlePush(*delegate);
  }
  return true;
}

std::shared_ptr<SBTask> SBSession::appDataForMediaPostId(const QString& postId, Completion completion) const {
  return postContent(
      postId, [](const std::shared_ptr<SBContent>& content) { return QVariant(content->appData); },
      std::move(completion));
}

std::shared_ptr<SBTask> SBSession::collaborativeContentForMediaPostId(const QString& postId,
                                                                      Completion completion) const {
  return postContent(
      postId,
      [](const std::shared_ptr<SBContent>& content) {
        content->collaborative = true;
        content->isPublic = false;
        return QVariant::fromValue(content);
      },
      std::move(completion));
}

std::shared_ptr<SBTask> SBSession::contentForMediaPostId(const QString& postId, Completion completion) const {
  return postContent(
      postId, [](const std::shared_ptr<SBContent>& content) { return QVariant::fromValue(content); },
      std::move(completion));
}

std::shared_ptr<SBTask> SBSession::postContent(const QString& postId,
                                               std::function<QVariant(const std::shared_ptr<SBContent>& content)> value,
                                               Completion completion) const {
  if (!SBLinkIdentifier::isValid(postId)) {
    return rejected(SBError::shared().errorWithErrorCode(SBError::badRequestCode), completion);
  }
  const Signal content =
      registry_->sonbrixManager()->postGet(postId).map([settings = &settings(), value](const QVariant& post) {
        const auto record = post.value<std::shared_ptr<SBMediaPost>>();
        return record ? value(SBContent::fromMediaPost(*record, *settings)) : QVariant();
      });
  auto task = SBTask::taskFrom(content, std::move(completion));
  task->resume();
  return task;
}
