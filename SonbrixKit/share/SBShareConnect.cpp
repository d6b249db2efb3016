/*
 * Passes sharing calls on to SBShareComposers, adding to each the share type and the callbacks
 * that tell the delegate how it went. Saves into the photo library meet in one private method,
 * whatever the media kind or share type. Photo access is layered: authorize looks at the current
 * status and asks only when it is undetermined, the signal form wraps the handler form, and the
 * handler form shows an alert on a refusal before it answers.
 */
#include "SonbrixKit/share/SBShareConnect.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Window.h"

using platform::photos::AuthorizationStatus;
using platform::reactive::Signal;

namespace {

// Limited access, where the user shares only some photos, counts as granted; any other status is a
// no.
bool grants(AuthorizationStatus status) {
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

// Tells the user where access is granted, over whatever the window shows on top.
void showPhotoLibraryAlert() {
  const platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  platform::ui::ViewController* top = window ? window->rootViewController() : nullptr;
  // With no key window or no root controller there is nothing to present on, so the alert is
  // skipped; the caller's handler still gets its status.
  if (!top) return;
  while (top->presentedViewController()) top = top->presentedViewController();
  const auto alert = platform::ui::AlertController::make(
      SBCoreKitConstants::localizedString(QStringLiteral("Photo Library")),
      SBCoreKitConstants::localizedString(
          QStringLiteral("You need to allow access to your photos for this app, please go to\nSETTINGS > PRIVACY > "
                         "PHOTOS\nto allow access to them")),
      platform::ui::AlertController::Style::Alert);
  alert->addAction(platform::ui::AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("OK")),
                                                   platform::ui::AlertAction::Style::Cancel));
  top->present(alert, true);
}

}  // namespace

SBShareConnect& SBShareConnect::sharedSocialManager() {
  // Built on the first call and alive until the program ends, so the reference handed to the
  // delegate callbacks stays valid however late a share finishes.
  static SBShareConnect connect;
  return connect;
}

void SBShareConnect::requestAuthorizationAccessPHPhoto(std::function<void(int64_t status)> handler) {
  SBShareComposers::requestAuthorizationAccessPHPhoto([handler](AuthorizationStatus status) {
    // Both refusals lead to the alert, which is only presented here, not waited for: the handler
    // runs right after, while the alert may still be on screen.
    if (status == AuthorizationStatus::Restricted || status == AuthorizationStatus::Denied) showPhotoLibraryAlert();
    if (handler) handler(static_cast<int64_t>(status));
  });
}

Signal SBShareConnect::requestAuthorizationAccessPHPhoto() {
  return Signal::create([](const platform::reactive::Subscriber& subscriber) {
    requestAuthorizationAccessPHPhoto([subscriber](int64_t status) {
      // A refusal is sent as the value false, not as an error, so a subscriber has one path to
      // handle. The number is cast back to the enum it came from in the handler form.
      subscriber.sendNext(grants(static_cast<AuthorizationStatus>(status)));
      subscriber.sendCompleted();
    });
    // Nothing to cancel: disposing of the subscription does not withdraw a request already made.
    return platform::reactive::Disposable();
  });
}

Signal SBShareConnect::authorize() {
  // Deferred so that the status is read at each subscription. A signal made while access was
  // undetermined and subscribed to after the user agreed answers true without asking again.
  return Signal::defer([] {
    if (userAuthorizedLibraryAccessPHPhoto()) return Signal::value(true);
    if (userAuthorizationStatusUndeterminedPHPhoto()) return requestAuthorizationAccessPHPhoto();
    return Signal::value(false);
  });
}

void SBShareConnect::shareEmailWithViewController(const SBShareComposers::Presenter& presenter,
                                                  const QVariantMap& params, Delegate delegate) {
  SBShareComposers::presentMail(presenter, params, delegateCallbacks(*this, delegate, emailShareType));
}

bool SBShareConnect::shareSMSMessageWithViewController(const SBShareComposers::Presenter& presenter,
                                                       const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::presentMessage(presenter, params, SBShareComposers::MessageAttachments::Ignored,
                                          delegateCallbacks(*this, delegate, smsShareType));
}

bool SBShareConnect::shareFacebookMessageIOSWithViewController(const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::shareOnNetwork(SBShareComposers::Network::Facebook, params,
                                          delegateCallbacks(*this, delegate, facebookShareType));
}

bool SBShareConnect::shareTwitterMessageIOSWithViewController(const QVariantMap& params, Delegate delegate) {
  return SBShareComposers::shareOnNetwork(SBShareComposers::Network::Twitter, params,
                                          delegateCallbacks(*this, delegate, twitterShareType));
}

void SBShareConnect::sharePhotosLibrarySaveVideo(const QUrl& videoURL, SaveCompletion completion, Delegate delegate) {
  save(videoURL, SBShareComposers::SavedMedia::Video, photosLibraryShareType, std::move(completion),
       std::move(delegate));
}

void SBShareConnect::sharePhotosLibrarySaveVideoIG(const QUrl& videoURL, SaveCompletion completion, Delegate delegate) {
  // Same video save as sharePhotosLibrarySaveVideo; only the type told to the delegate differs, 0
  // here against 6 there.
  save(videoURL, SBShareComposers::SavedMedia::Video, instagramShareType, std::move(completion), std::move(delegate));
}

void SBShareConnect::sharePhotosLibrarySavePhotoIG(const QUrl& imageURL, SaveCompletion completion, Delegate delegate) {
  save(imageURL, SBShareComposers::SavedMedia::Photo, instagramShareType, std::move(completion), std::move(delegate));
}

void SBShareConnect::save(const QUrl& fileURL, SBShareComposers::SavedMedia kind, ShareType shareType,
                          SaveCompletion completion, Delegate delegate) {
  SBShareComposers::saveMedia(fileURL, kind, delegateCallbacks(*this, delegate, static_cast<int32_t>(shareType)),
                              [completion](bool success, const QString& identifier) {
                                // The save yields only a local identifier, so the asset URL in the
                                // completion is always empty; callers must find the item by its
                                // identifier.
                                if (completion) completion(success, identifier, QUrl());
                              });
}
