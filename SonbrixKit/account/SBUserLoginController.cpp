/*
 * Stacks the login page in layers: a dimmed picture or movie, the sign-in form, a hidden profile
 * editor and the close button. The form reports back as its delegate. A sign-in or a close goes
 * straight to the host's block, while a sign-up first fades in the editor and is reported when
 * that calls back. The movie exists only between appearing and disappearing, and is built anew
 * each time.
 */
#include "SonbrixKit/account/SBUserLoginController.h"

#include "SonbrixKit/account/SBAccountLinks.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBLoginProfileEditor.h"
#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"

#include <QLocale>

using namespace platform::ui;

namespace {
// Gives null without a session or a signed-in user, which the result builders accept. The pointer
// owns nothing, and no caller here keeps it.
const QXKUser* sessionUser() {
  const auto session = SBSession::sharedInstance();
  return session ? session->user().get() : nullptr;
}
}  // namespace

std::shared_ptr<SBUserLoginController> SBUserLoginController::createWithOptions(const SBLoginOptions& options,
                                                                                Completed completed) {
  auto controller = std::make_shared<SBUserLoginController>();
  controller->options_ = options;
  controller->completed_ = std::move(completed);
  controller->isFirstLoad = true;
  return controller;
}

void SBUserLoginController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 568));
  root->setBackgroundColor(Qt::black);
  backImageView_ = std::make_shared<ImageView>();
  backImageView_->setFrame(root->bounds());
  backImageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  backImageView_->setBackgroundColor(Qt::blue);
  // Applies to the movie too, which is added inside this view: at its own alpha of 1 it still
  // shows at 0.2 over the black root.
  backImageView_->setAlpha(0.2);
  backImageView_->setClipsToBounds(true);
  root->addSubview(backImageView_);

  // Leaves the top 44 points free for the close button, which ends at 4 + 36 = 40. From 320 by 568
  // the form gets 320 by 524, and the mask keeps that gap when the screen is resized.
  signInUpView_ = std::make_shared<View>(root->bounds().adjusted(0, 44, 0, 0));
  signInUpView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  root->addSubview(signInUpView_);
  signIn_ = SBUserSignInController::create();
  signIn_->setHeader(options_.headerIconURL, options_.headerTitleString, options_.headerSubtitleString);
  signIn_->setSignInDelegate(this);
  addChildViewController(signIn_);
  signIn_->view().setFrame(signInUpView_->bounds());
  signIn_->view().setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // The form floats over this screen's dimmed picture or movie.
  signIn_->view().setBackgroundColor(Qt::transparent);
  signInUpView_->addSubview(signIn_->viewPointer());

  editProfileView_ = std::make_shared<View>(root->bounds());
  editProfileView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  editProfileView_->setHidden(true);
  root->addSubview(editProfileView_);
  // Needs editProfileView_ to exist already, since the editor is placed inside it.
  embedProfileEditor();

  closeButton_ = std::make_shared<Button>(Button::Type::Custom, QRectF(8, 4, 40, 36));
  closeButton_->setTitle(QStringLiteral("✕"));
  closeButton_->setTitleColor(Qt::white);
  closeButton_->titleLabel().setFont(mediumSBFeedFontWithSize(20));
  closeButton_->setAccessibilityLabel(sbAccountText("Close Menu"));
  // Added last, so it lies above both the form and the editor and can be pressed while either is
  // showing.
  root->addSubview(closeButton_);
  setView(root);
  // The name must match the one showTerms performs, as nothing else connects the two.
  registerSegue(QStringLiteral("showTerms"), SegueKind::Present, [this] { return termsPage(); });
}

void SBUserLoginController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  if (options_.hidesCloseButton) closeButton_->setHidden(true);
  // This method runs at each appearance. Without the test, a screen that came back would gain a
  // second action and report one press as two cancellations.
  if (!closeButton_->hasActions()) closeButton_->addAction(TouchUpInside, [this](Control&) { didPressCloseButton(); });
  if (!options_.backgroundImageURL.path().isEmpty()) {
    // Read from disk on the spot, so the URL must name a local file; for any other, toLocalFile
    // gives an empty path and the image is null.
    backImageView_->setImage(QImage(options_.backgroundImageURL.toLocalFile()));
    backImageView_->setContentMode(ContentMode::ScaleAspectFill);
  }
}

void SBUserLoginController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  handleMovieDisplay();
}

void SBUserLoginController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  if (!moviePlayer_) return;
  moviePlayer_->pause();
  moviePlayer_->removeFromSuperview();
  // Releasing the player makes moviePlayer() null, and the next appearance starts a new movie from
  // its beginning.
  moviePlayer_.reset();
}

void SBUserLoginController::handleMovieDisplay() {
  if (options_.backgroundMovieURL.isEmpty()) return;
  if (moviePlayer_) moviePlayer_->removeFromSuperview();
  moviePlayer_ = std::make_shared<SBLoginVideoPreviewPlayer>(backImageView_->bounds());
  moviePlayer_->setVideoGravity(VideoGravity::ResizeAspectFill);
  moviePlayer_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  backImageView_->addSubview(moviePlayer_);
  // Stays invisible until the first picture is ready, so the still background shows in the
  // meantime.
  moviePlayer_->setAlpha(0);
  // Must come before the load finishes, because the volume is set from it when the player is made.
  moviePlayer_->mute = true;
  // The movie stores the ready block in its own observation, so a strong pointer in there would
  // keep it alive in a cycle. It also lets a load that ends after the screen has gone do nothing.
  const std::weak_ptr<SBLoginVideoPreviewPlayer> weak = moviePlayer_;
  moviePlayer_->loadVideoFromURL(options_.backgroundMovieURL, [weak] {
    const auto movie = weak.lock();
    if (!movie) return;
    movie->performBlockWhenReadyToDisplay([weak] {
      const auto movie = weak.lock();
      if (!movie) return;
      movie->loop = true;
      movie->setAlpha(1);
      movie->play();
    });
  });
}

void SBUserLoginController::report(const SBSonbrixLoginResult& result) const {
  // The host may remove this screen from inside the block, so the callers do nothing more after
  // reporting.
  if (completed_) completed_(result);
}

void SBUserLoginController::didPressCloseButton() { report(SBSonbrixLoginResult::canceled()); }

void SBUserLoginController::signInControllerDidCompleteSignIn(SBUserSignInController&) {
  report(SBSonbrixLoginResult::signedIn(sessionUser()));
}

// The editor waits, hidden, over the form; the host hears of a sign-up once the
// editor has saved the new profile.
void SBUserLoginController::embedProfileEditor() {
  // This screen keeps the editor, and the editor may keep the callback, so a strong pointer could
  // hold both for good. The session user is looked up when the save ends, not now, so the result
  // carries the name of that moment.
  const auto weak =
      std::weak_ptr<SBUserLoginController>(std::static_pointer_cast<SBUserLoginController>(shared_from_this()));
  profileEditor_ = SBLoginProfileEditor::make([weak] {
    if (const auto self = weak.lock()) self->report(SBSonbrixLoginResult::signedUp(sessionUser()));
  });
  // Without an installed editor the container stays empty and hidden, and a sign-up is reported
  // directly.
  if (!profileEditor_.controller) return;
  addChildViewController(profileEditor_.controller);
  profileEditor_.controller->view().setFrame(editProfileView_->bounds());
  profileEditor_.controller->view().setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  editProfileView_->addSubview(profileEditor_.controller->viewPointer());
}

void SBUserLoginController::signInControllerDidCompleteSignUp(SBUserSignInController&) {
  const QXKUser* user = sessionUser();
  if (!profileEditor_.controller) {
    report(SBSonbrixLoginResult::signedUp(user));
    return;
  }
  // Filled before it is shown, so the fields never appear empty and then change. `fill` is called
  // without a test, so a factory that supplies a controller must supply it as well.
  profileEditor_.fill(user ? user->username : QString(), user ? user->bio : QString());
  if (completedInitialSignUp_) completedInitialSignUp_(true);
  showEditProfileView();
}

void SBUserLoginController::showEditProfileView() {
  // Made transparent before being unhidden, so the editor does not flash up at full strength ahead
  // of the fade.
  editProfileView_->setAlpha(0);
  editProfileView_->setHidden(false);
  Animator::shared().animate(
      0.32,
      [this] {
        signInUpView_->setAlpha(0);
        editProfileView_->setAlpha(1);
      },
      [shown = std::weak_ptr<View>(editProfileView_)](bool) {
        if (const auto view = shown.lock())
          platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification,
                                                                         view.get());
      });
}

void SBUserLoginController::showTerms() { performSegue(QStringLiteral("showTerms")); }

std::shared_ptr<ViewController> SBUserLoginController::termsPage() {
  auto page = std::make_shared<SBWebViewController>();
  page->setUrlString(SBAccountLinks::termsOfService().toString());
  page->setTitle(QLocale().toUpper(sbAccountText("Terms of Service")));
  page->setShouldHideCloseButton(false);
  // Makes the page's Done button arrive at sbWebViewControllerDidPressDone below.
  page->setWebDelegate(std::static_pointer_cast<SBUserLoginController>(shared_from_this()));
  auto navigation = std::make_shared<NavigationController>(page);
  navigation->setModalPresentationStyle(ModalPresentationStyle::CurrentContext);
  return navigation;
}

// Takes down the terms page presented over this screen; the login itself goes on and nothing is
// reported.
void SBUserLoginController::sbWebViewControllerDidPressDone(SBWebViewController&) { dismiss(true); }
