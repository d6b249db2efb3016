/*
 * Wraps whatever a flow ended with and routes it to the host by the type stored in the variant.
 * There are two separate routes: delegate() reports the ending and then asks for the link's
 * action, while delegateAsMainApplication() returns a screen for the caller to present.
 */
#include "SonbrixKit/core/session/SBSessionResult.h"

#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBMusicTagRequest.h"
#include "SonbrixKit/core/session/SBSessionDelegate.h"

SBSessionResult::SBSessionResult(QVariant result) : result_(std::move(result)) {
  // The exact type is checked because canConvert alone also accepts other types with a registered
  // conversion to Error. An empty variant gives false.
  sessionWasEndedByUser_ = result_.canConvert<platform::foundation::Error>() &&
                           result_.metaType() == QMetaType::fromType<platform::foundation::Error>() &&
                           SBErrorDomain::wasCanceled(result_.value<platform::foundation::Error>());
}

void SBSessionResult::delegate(SBSessionDelegate* host) const {
  if (!host) return;
  // The plain callback is the fallback for a host that answers false. The link is forwarded either
  // way: for a make link, a host with only defaults gets all three calls in turn.
  if (!host->sonbrixDidFinishWithResult(*this)) host->sonbrixDidFinish();
  delegateResult(host);
}

void SBSessionResult::delegateResult(SBSessionDelegate* host) const {
  const auto link = result_.value<std::shared_ptr<const SBAppLink>>();
  if (!host || !link) return;
  const QString& postId = link->mediaPostId();
  switch (link->type()) {
    case SBAppLink::open:
      host->sonbrixOpenMediaPost(postId);
      break;
    case SBAppLink::make:
      host->sonbrixMakeMediaPost(postId);
      break;
    case SBAppLink::importPost:
      host->sonbrixImportMediaPost(postId);
      break;
    case SBAppLink::collaborate:
      host->sonbrixCollaborateMediaPost(postId);
      break;
    case SBAppLink::none:
      break;
  }
}

std::shared_ptr<platform::ui::ViewController> SBSessionResult::delegateAsMainApplication(
    SBSessionDelegate* host) const {
  if (!host) return nullptr;
  if (const auto link = result_.value<std::shared_ptr<const SBAppLink>>()) {
    switch (link->type()) {
      case SBAppLink::open:
        host->sonbrixOpenMediaPost(link->mediaPostId());
        return nullptr;
      case SBAppLink::make:
        return host->createSonbrixMakeViewControllerForId(link->mediaPostId());
      case SBAppLink::importPost:
        return host->createSonbrixImportViewControllerForId(link->mediaPostId());
      case SBAppLink::collaborate:
        return host->createSonbrixCollaborateViewControllerForId(link->mediaPostId());
      case SBAppLink::none:
        return nullptr;
    }
  }
  if (const auto tagRequest = result_.value<std::shared_ptr<SBMusicTagRequest>>()) {
    return host->displayMusicTagControllerWithCompletion(tagRequest->completedTag());
  }
  // Reached only when the result is neither a link nor a tag request; the null id asks for the
  // studio without a post.
  return sessionWasEndedByUser_ ? host->createSonbrixMakeViewControllerForId(QString()) : nullptr;
}
