// Saving a visible post's video to the photo library: download it to the share
// folder, hand it to the photo library, delete the download. The application ignores
// touches from the end of the overlay's fade-in until the save ends; the screen gives
// them back however the save ends, also when it is freed while saving.
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBCircularProgressView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/Label.h"

#include <QDir>
#include <QFile>

using platform::reactive::Signal;
using platform::ui::View;

namespace {
// Seconds, shared by the fade-in and the fade-out of the overlay.
constexpr double saveOverlayFade = 0.2;
const char* const photosAccessMessage =
    "You need to allow access to your photos for this app, please go to\nSETTINGS > PRIVACY > PHOTOS\nto allow access "
    "to them";

QString savingText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// A missing file is not an error here. After a save that reached the photo library this runs twice
// on the same path, first in the library's callback and again in saveEnded, and the second call
// finds nothing to delete.
void removeFile(const QString& path) {
  if (QFile::exists(path)) QFile::remove(path);
}
}  // namespace

SBFeedViewController::~SBFeedViewController() {
  // A save cut short by the screen going away must not leave the application deaf to
  // touches, nor a half-downloaded video behind.
  if (saveRunning_) {
    // The subscription is dropped before the file is deleted, so neither saveEnded handler is
    // called for a screen that is going away.
    saving_ = {};
    removeFile(saveFilePath());
  }
  // Stands outside the condition because releaseTouches does nothing unless this screen is the one
  // blocking touches.
  releaseTouches();
}

// Lays out a 160 by 160 box: the ring is centred across it (40 + 80 + 40), ends at 104, and the
// title runs from 116 to 140. The percentage label shares the ring's frame and is added after it,
// so the text is drawn over the ring. The box stays hidden until downloadMediaFileToSave shows it.
void SBFeedViewController::buildSaveOverlay() {
  progressBackgroundView_ = std::make_shared<View>(QRectF(0, 0, 160, 160));
  progressBackgroundView_->setCenter(view().bounds().center());
  progressBackgroundView_->layer().setCornerRadius(8);
  // Alpha 204 of 255 is 80 percent black, which leaves the feed faintly visible behind the box.
  progressBackgroundView_->setBackgroundColor(QColor(0, 0, 0, 204));
  progressBackgroundView_->setHidden(true);
  progressView_ = std::make_shared<SBCircularProgressView>(QRectF(40, 24, 80, 80));
  progressLabel_ = std::make_shared<platform::ui::Label>(QRectF(40, 24, 80, 80));
  progressLabel_->setTextColor(Qt::white);
  progressLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  progressView_->setProgressLabel(progressLabel_);
  progressTitleLabel_ = std::make_shared<platform::ui::Label>(QRectF(0, 116, 160, 24));
  progressTitleLabel_->setFont(mediumSBFeedFontWithSize(14));
  progressTitleLabel_->setTextColor(Qt::white);
  progressTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  progressTitleLabel_->setText(savingText("Loading..."));
  progressBackgroundView_->addSubview(progressView_);
  progressBackgroundView_->addSubview(progressLabel_);
  progressBackgroundView_->addSubview(progressTitleLabel_);
  view().addSubview(progressBackgroundView_);
}

// Every save uses this one path, so the destructor and saveEnded can delete the download without
// having kept its name.
QString SBFeedViewController::saveFilePath() const {
  return QDir(SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile()).filePath(saveFileName);
}

// Acts only on a post that has a row on screen here, then takes one of three ways: access granted
// starts the download, access not yet decided asks the user first, and anything else shows the
// alert that leads to the settings.
void SBFeedViewController::saveRequested(const platform::foundation::Notification& notification) {
  const auto post = notification.object.value<std::shared_ptr<SBFeedPostModel>>();
  // The pointer is null when the notification carries no object or one of another type.
  if (!post || saveRunning_) return;
  std::shared_ptr<SBFeedPostViewModel> shown;
  for (const QVariant& item : visibleItems()) {
    const auto viewModel =
        std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
    // Compares pointers, not post contents: the row must hold the very model object that was sent.
    // Rows that are not posts fail the cast and are skipped.
    if (viewModel && viewModel->postModel() == post) {
      shown = viewModel;
      break;
    }
  }
  if (!shown) return;
  // Kept in a member because the download starts later, after a possible permission question and
  // the fade-in.
  mediaToSaveURL_ = post->mediaPost()->videoUrl;
  if (SBShareConnect::userAuthorizedLibraryAccessPHPhoto()) {
    downloadMediaFileToSave();
  } else if (SBShareConnect::userAuthorizationStatusUndeterminedPHPhoto()) {
    // The user may take any time to answer, so the screen is held weakly and an answer that comes
    // after it is freed is dropped.
    const std::weak_ptr<SBFeedViewController> weak = weakSelf();
    SBShareConnect::requestAuthorizationAccessPHPhoto().subscribeNext([weak](const QVariant& granted) {
      const auto self = weak.lock();
      if (!self) return;
      if (granted.toBool()) {
        self->downloadMediaFileToSave();
      } else {
        self->showPhotoLibraryAlert();
      }
    });
  } else {
    showPhotoLibraryAlert();
  }
}

// Shows the overlay, then starts the save from the end of the fade-in. The texts and progress are
// reset first because the same views serve each save and still hold the last one's state.
void SBFeedViewController::downloadMediaFileToSave() {
  progressView_->setProgress(0);
  progressTitleLabel_->setText(savingText("Loading..."));
  // Made transparent before it is unhidden, so the box does not flash at full strength before the
  // fade.
  progressBackgroundView_->setAlpha(0);
  progressBackgroundView_->setHidden(false);
  const std::weak_ptr<SBFeedViewController> weak = weakSelf();
  View::animate(
      saveOverlayFade, [this] { progressBackgroundView_->setAlpha(1); },
      [weak](bool) {
        const auto self = weak.lock();
        if (!self) return;
        self->blockTouches();
        // Set before subscribing, so that a chain ending at once would have its saveEnded clear
        // the flag rather than have it set again afterwards.
        self->saveRunning_ = true;
        // Only the end of the chain matters, so its values have no handler. Delivery is moved to
        // the main thread because saveEnded changes views and presents an alert.
        self->saving_ = self->saveSignal()
                            .deliverOn(SBModelSchedulers::main())
                            .subscribe({{},
                                        [weak](const auto& error) {
                                          if (const auto screen = weak.lock()) screen->saveEnded(error);
                                        },
                                        [weak] {
                                          if (const auto screen = weak.lock()) screen->saveEnded(std::nullopt);
                                        }});
      });
}

// Chains permission, download and photo library, each step started by the value of the one before.
// A refusal becomes an error, which skips the remaining steps and reaches the user through
// saveEnded.
Signal SBFeedViewController::saveSignal() {
  const std::weak_ptr<SBFeedViewController> weak = weakSelf();
  return SBShareConnect::authorize()
      .flattenMap([](const QVariant& granted) {
        if (granted.toBool()) return Signal::value(true);
        return Signal::error(
            SBError::shared().message(savingText("Save to Photo Library"), savingText(photosAccessMessage)));
      })
      .flattenMap([weak](const QVariant&) {
        const auto self = weak.lock();
        // With the screen gone, an empty signal completes without a value, so no later step
        // starts.
        return self ? self->downloadMedia() : Signal::empty();
      })
      .deliverOn(SBModelSchedulers::main())
      .flattenMap([weak](const QVariant& file) {
        const auto self = weak.lock();
        return self ? self->saveMediaToPhotos(file.toUrl().toLocalFile()) : Signal::empty();
      });
}

Signal SBFeedViewController::downloadMedia() {
  // Created at the first save and kept for later ones.
  if (!httpClient_) httpClient_ = std::make_shared<SBHTTPClient>();
  // Creates the share folder with its missing parents; an existing folder is left as it is.
  QDir().mkpath(QFileInfo(saveFilePath()).path());
  const std::weak_ptr<SBFeedViewController> weak = weakSelf();
  auto progress = SBProgressManager::onlyWithProgressBlock([weak](double fraction) {
    // Progress is passed to the main queue whichever thread reports it, and the screen is looked
    // up only there, since it may be freed in between.
    platform::foundation::DispatchQueue::main().async([weak, fraction] {
      if (const auto self = weak.lock()) self->progressView_->setProgress(fraction);
    });
  });
  return httpClient_->download(platform::net::URLRequest(mediaToSaveURL_), saveFilePath(), progress);
}

// The overlay changes as soon as this is called, but the library is asked only when the returned
// signal is subscribed to. No fraction is reported in this step, hence the fixed 100% text.
Signal SBFeedViewController::saveMediaToPhotos(const QString& file) {
  progressView_->setProgress(0);
  progressLabel_->setText(QStringLiteral("100%"));
  progressView_->startAnimating();
  progressTitleLabel_->setText(savingText("Saving..."));
  return Signal::create([file](const platform::reactive::Subscriber& subscriber) {
    SBShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideo(
        QUrl::fromLocalFile(file), [file, subscriber](bool success, const QString&, const QUrl& asset) {
          // Deleted before the result is looked at, so success and failure both remove the file.
          // The callback holds the path and the subscriber, not the screen, and so works without
          // it.
          removeFile(file);
          if (!success) {
            subscriber.sendError(
                SBError::shared().message(savingText("Save to Photo Library"),
                                          savingText("There was an error saving this post, please try again")));
            return;
          }
          subscriber.sendNext(asset);
          subscriber.sendCompleted();
        });
    // Disposing does not stop a library save already under way.
    return platform::reactive::Disposable();
  });
}

// The one exit for a finished or failed save; no error means success, which shows no message.
void SBFeedViewController::saveEnded(const std::optional<platform::foundation::Error>& error) {
  saveRunning_ = false;
  saving_ = {};
  // Needed for a failed download, which never gets to the library callback that deletes the file.
  removeFile(saveFilePath());
  hideProgressView();
  // Must come before the alert is presented, or its button could not be pressed.
  releaseTouches();
  if (!error) return;
  auto alert = platform::ui::AlertController::make(
      error->description(), error->userInfo.value(SBErrorDomain::recoverySuggestionKey).toString(),
      platform::ui::AlertController::Style::Alert);
  alert->addAction(platform::ui::AlertAction::make(savingText("OK"), platform::ui::AlertAction::Style::Cancel));
  present(alert, true);
}

// The flag keeps begin and end calls paired: blocking twice still begins once, so a single release
// is enough.
void SBFeedViewController::blockTouches() {
  if (touchesBlocked_) return;
  touchesBlocked_ = true;
  platform::ui::Application::shared().beginIgnoringInteractionEvents();
}

// Clearing the flag makes repeats harmless: when saveEnded has released touches, the destructor's
// call ends nothing a second time.
void SBFeedViewController::releaseTouches() {
  if (!touchesBlocked_) return;
  touchesBlocked_ = false;
  platform::ui::Application::shared().endIgnoringInteractionEvents();
}

// The box is hidden and the ring stopped only after the fade, so neither changes abruptly in view.
// The ring is stopped even if a failed download meant it was never started.
void SBFeedViewController::hideProgressView() {
  View::animate(
      saveOverlayFade, [this] { progressBackgroundView_->setAlpha(0); },
      [weak = weakSelf()](bool) {
        const auto self = weak.lock();
        if (!self) return;
        self->progressBackgroundView_->setHidden(true);
        self->progressView_->stopAnimating();
      });
}

// Used when access is already refused or is refused on asking, before the overlay appears. Its
// only button also opens the application's settings, where the user can change the answer.
void SBFeedViewController::showPhotoLibraryAlert() {
  auto alert = platform::ui::AlertController::make(savingText("Camera Roll"), savingText(photosAccessMessage),
                                                   platform::ui::AlertController::Style::Alert);
  alert->addAction(
      platform::ui::AlertAction::make(savingText("OK"), platform::ui::AlertAction::Style::Cancel, [](auto&) {
        const QUrl settings(platform::ui::Application::openSettingsURLString);
        auto& application = platform::ui::Application::shared();
        if (application.canOpenURL(settings)) application.openURL(settings);
      }));
  present(alert, true);
}
