/*
 * Carries a share from the post button to Instagram, as a chain of signals. When posting to the
 * feed is on, the content goes to the service first; then a photo is written to a file and offered
 * to other applications, or a video is rendered, saved to the photo library and opened in
 * Instagram. A failure in one step skips those after it. The callbacks hold the view model or its
 * screen weakly, so a running share does not keep a closed screen alive, and steps that need a
 * vanished object end early.
 */
#include "SonbrixKit/instagram/SBShareInstagramViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/instagram/SBShareInstagramModel.h"
#include "SonbrixKit/share/SBInstagramLibraryURL.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "SonbrixKit/upload/SBVideoRendererResult.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/Application.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>

using platform::foundation::Error;
using platform::reactive::Disposable;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

namespace {

void trackShared(const QString& destination, const QString& type) {
  QXAAnalytics::trackEvent(QStringLiteral("SHAREDPROJECT"), QVariantMap{{QStringLiteral("Destination"), destination},
                                                                        {QStringLiteral("ShareType"), type}});
}

// Turns the save's callback into a signal of one value, the saved video's local identifier. The
// returned Disposable is empty, so unsubscribing does not stop a save that has begun.
Signal savedToPhotoLibrary(const QUrl& video) {
  return Signal::create([video](const Subscriber& subscriber) {
           SBShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoIG(
               video, [subscriber](bool success, const QString& localIdentifier, const QUrl&) {
                 if (!success) {
                   subscriber.sendError(SBErrorDomain::root().message(
                       sbInstagramText("Share Error"),
                       sbInstagramText("Your video could not be saved, please try again")));
                   return;
                 }
                 subscriber.sendNext(localIdentifier);
                 subscriber.sendCompleted();
               });
           return Disposable();
         })
      .subscribeOn(Scheduler::main());
}

}  // namespace

SBShareInstagramViewModel::SBShareInstagramViewModel(std::shared_ptr<SBShareInstagramModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager)
    : SBShareSonbrixBaseViewModel(model, std::move(viewManager)),
      model_(std::move(model)),
      renderer_(std::make_shared<SBInstagramVideoRenderer>()),
      userViewModel_(std::make_shared<SBPostCellViewModel>(userIdentifier)) {
  setTitle(QLocale().toUpper(sbInstagramText("Instagram")));
  // Read through model_, because the `model` parameter has been moved from by now; the base was
  // given its copy before that.
  const SBSettings& settings = model_->session()->settings();
  shouldShowPostToSonbrixOption = !settings.hideFeatureToSonbrixOption();
  // Calls the base setter on purpose: this class's own would raise a sign-in request when signed
  // out. A hidden option wins over the stored setting, so featuring on with the option hidden
  // starts as off.
  SBShareSonbrixBaseViewModel::setShouldPostToSonbrix(settings.featureToSonbrix() && shouldShowPostToSonbrixOption);
  if (settings.hideFeatureToSonbrixOption()) setShouldHideCategories(true);
  postButtonTitle = QLocale().toUpper(sbInstagramText("Share"));
  updateUserRow();
}

// Copies the account into the row once and does not follow later changes, so whatever signs in or
// out must call this again. Signed out, the name and picture are cleared.
void SBShareInstagramViewModel::updateUserRow() {
  const auto user = model_->currentUser();
  userViewModel_->setTitle(user ? user->userName : QString());
  userViewModel_->setImageURL(user ? user->userProfileImageURL : QUrl());
  // The detail text names the action the row offers, not the present state.
  userViewModel_->setDetailText(sbInstagramText(user ? "Sign Out" : "Sign In"));
}

bool SBShareInstagramViewModel::loggedIn() const { return model_->loggedIn(); }

void SBShareInstagramViewModel::logoutPressed() {
  setShouldPostToSonbrix(false);
  model_->logout();
  updateUserRow();
}

// The new value is stored before the request goes out, so the option reads as on while sign-in is
// pending; login() then confirms it or turns it off.
void SBShareInstagramViewModel::setShouldPostToSonbrix(bool post) {
  SBShareSonbrixBaseViewModel::setShouldPostToSonbrix(post);
  if (post && !loggedIn()) shouldLogin_.sendNext(true);
}

Signal SBShareInstagramViewModel::login(const std::shared_ptr<platform::ui::ViewController>& presenter) {
  // The signal outlives this call, so its handlers lock a weak pointer and do nothing once the
  // view model is gone.
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBShareInstagramViewModel>(weak.lock()); };
  return model_->instagram()
      ->authenticateUser(presenter)
      .deliverOn(Scheduler::main())
      .doCompleted([self] {
        if (const auto viewModel = self()) {
          // The base setter is used here and on failure, so that settling the option cannot raise
          // another sign-in request.
          viewModel->SBShareSonbrixBaseViewModel::setShouldPostToSonbrix(true);
          viewModel->updateUserRow();
        }
      })
      .doError([self](const Error&) {
        if (const auto viewModel = self()) viewModel->SBShareSonbrixBaseViewModel::setShouldPostToSonbrix(false);
      });
}

QImage SBShareInstagramViewModel::convertPhotoToFit(const QImage& photo) {
  // For a 400 by 300 photo the side is 400 and the picture is drawn at (0, 50), leaving 50 white
  // rows above and below. With an odd difference the division rounds down: at 400 by 301 there are
  // 49 rows above and 50 below.
  const int side = std::max(photo.width(), photo.height());
  QImage square(side, side, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so the fill must come before drawing; it also shows
  // through where the photo is transparent.
  square.fill(Qt::white);
  QPainter painter(&square);
  painter.drawImage((side - photo.width()) / 2, (side - photo.height()) / 2, photo);
  return square;
}

Signal SBShareInstagramViewModel::shareSignal() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  // With the feed off, an invalid QVariant stands in for the service's result, so the Instagram
  // step below still has one value to start from.
  const Signal service = shouldPostToSonbrix() ? shareToSonbrix() : Signal::value(QVariant());
  return service.flattenMap([weak](const QVariant& result) {
    const auto self = std::static_pointer_cast<SBShareInstagramViewModel>(weak.lock());
    if (!self) return Signal::empty();
    // The Instagram step's own values, such as any from the alert or menu, are dropped. The
    // service's result is sent only after that step completes; if it fails, the subscriber gets
    // the error instead.
    return self->shareToInstagram().ignoreValues().concat(Signal::value(result));
  });
}

// Reports the upload as the first half of the whole, so a fraction of 0.8 shows as 0.4. take(1)
// matters to shareSignal, which starts the Instagram step once per value.
Signal SBShareInstagramViewModel::shareToSonbrix() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const QString type = content()->type();
  return model_
      ->shareAnonymouslyFeaturing(
          model_->currentUser(),
          [weak](bool uploading, double fraction) {
            if (const auto self = std::static_pointer_cast<SBShareInstagramViewModel>(weak.lock()))
              self->setProgress(SBCoreKitConstants::statusToString(uploading ? 1 : 0), fraction / 2);
          })
      .take(1)
      .doNext([type](const QVariant&) { trackShared(QStringLiteral("SONBRIX"), type); });
}

Signal SBShareInstagramViewModel::shareToInstagram() { return content()->isPhoto() ? sharePhoto() : shareVideo(); }

Signal SBShareInstagramViewModel::shareVideo() {
  const auto video = std::dynamic_pointer_cast<SBVideoContent>(content());
  // Content that is neither a photo nor a video also ends up here, and fails before any progress
  // is shown.
  if (!video) return Signal::error(SBError::couldNotCreateFile());
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBShareInstagramViewModel>(weak.lock()); };
  // Read once, so that the whole render uses one scale: a fraction of 0.4 shows as 0.7 after the
  // service and as 0.4 alone.
  const bool afterService = shouldPostToSonbrix();
  setProgress(sbInstagramText("Rendering..."), afterService ? 0.5 : 0);
  return renderer_
      ->renderVideoURL(video->videoUrl,
                       [self, afterService](double fraction, double) {
                         if (const auto viewModel = self())
                           viewModel->setProgress(sbInstagramText("Rendering..."),
                                                  afterService ? 0.5 + 0.5 * fraction : fraction);
                       })
      .flattenMap([self](const QVariant& value) {
        const auto rendered = value.value<std::shared_ptr<SBVideoRendererResult>>();
        const auto viewModel = self();
        // The value is null when the variant holds some other type, and this check keeps the code
        // below from following it.
        if (!rendered || !viewModel) return Signal::error(SBError::couldNotCreateFile());
        // Only the text changes; passing the current progress back keeps the bar where the render
        // left it.
        viewModel->setProgress(sbInstagramText("Saving Video..."), viewModel->progress());
        return savedToPhotoLibrary(rendered->result);
      })
      .flattenMap([self](const QVariant& localIdentifier) {
        const auto viewModel = self();
        const auto screen = viewModel ? viewModel->delegate.lock() : nullptr;
        // With the screen gone nobody can confirm, so this ends as a cancel; the video is already
        // in the library and stays there.
        if (!screen) return Signal::error(SBSessionError::userCanceledAction());
        const QUrl target = sbInstagramLibraryURL(localIdentifier.toString());
        return screen
            ->waitForResultShowAlert(
                sbInstagramText("Instagram") + QLatin1Char(' ') + sbInstagramText("Video"),
                sbInstagramText(
                    "Your video has been saved to the camera roll. Please load it from camera roll inside the "
                    "Instagram app."))
            .doCompleted([target] {
              // Runs only when the alert's signal completes, so Instagram does not cover the
              // instructions before they are dismissed.
              platform::ui::Application::shared().openURL(target);
              trackShared(QStringLiteral("INSTAGRAM"), QStringLiteral("Video"));
            });
      });
}

Signal SBShareInstagramViewModel::sharePhoto() {
  const auto photo = std::dynamic_pointer_cast<SBPhotoContent>(content());
  const std::weak_ptr<SBShareInstagramViewModelDelegate> screenRef = delegate;
  // Deferred so that the file is written on subscription and not when the signal is made; each
  // subscription writes its own copy to the same path.
  return Signal::defer([photo, screenRef] {
    const QImage image = photo ? QImage(photo->photoURL.toLocalFile()) : QImage();
    const QString folder = SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
    const QString path = folder + QLatin1Char('/') + photoFileName;
    // QSaveFile writes to a temporary file and puts it at `path` on commit, so a failed save
    // leaves no half-written picture there.
    QSaveFile file(path);
    // The order counts: the image is checked before it is converted, and the folder is made before
    // the file opens in it. "PNG" is spelled out because a device gives save() no file name to
    // take a format from.
    if (image.isNull() || folder.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        !convertPhotoToFit(image).save(&file, "PNG") || !file.commit()) {
      return Signal::error(SBError::couldNotCreateFile());
    }
    const auto screen = screenRef.lock();
    if (!screen) {
      // The cleanup below is attached to the menu's signal, which does not exist on this path, so
      // the file is removed here.
      QFile::remove(path);
      return Signal::error(SBSessionError::userCanceledAction());
    }
    // Handed over or not, the square copy is of no further use.
    return screen->presentOpenInMenu(QUrl::fromLocalFile(path))
        .finally([path] { QFile::remove(path); })
        .doCompleted([] { trackShared(QStringLiteral("INSTAGRAM"), QStringLiteral("Photo")); });
  });
}
