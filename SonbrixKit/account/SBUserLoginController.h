#pragma once

#include "SonbrixKit/account/SBLoginOptions.h"
#include "SonbrixKit/account/SBLoginProfileEditor.h"
#include "SonbrixKit/account/SBSonbrixLoginResult.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"

#include <functional>

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui
class SBLoginVideoPreviewPlayer;

// The full-screen sign-in page of the host's onboarding and sign-in-before-share
// pages: the host's background under the embedded sign-in form, the new profile's
// editor right after a sign-up, and every outcome reported through one result
// block. It never closes itself; the host removes it from inside the block.
// Main thread only.
class SBUserLoginController : public SBBaseViewController,
                              public SBUserSignInControllerDelegate,
                              public SBWebViewControllerDelegate {
 public:
  using Completed = std::function<void(const SBSonbrixLoginResult& result)>;
  using InitialSignUp = std::function<void(bool)>;

  static std::shared_ptr<SBUserLoginController> createWithOptions(const SBLoginOptions& options, Completed completed);

  const SBLoginOptions& options() const { return options_; }
  // Told that a sign-up has just completed and the profile screen is coming.
  void setCompletedInitialSignUpBlock(InitialSignUp block) { completedInitialSignUp_ = std::move(block); }
  const std::shared_ptr<SBUserSignInController>& signInController() const { return signIn_; }
  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::ImageView& backImageView() const { return *backImageView_; }
  platform::ui::View& editProfileView() const { return *editProfileView_; }
  // The profile editor waiting over the form; null when none is installed.
  const std::shared_ptr<platform::ui::ViewController>& childEditProfileController() const {
    return profileEditor_.controller;
  }
  // The background movie while the screen is on display; null otherwise.
  const std::shared_ptr<SBLoginVideoPreviewPlayer>& moviePlayer() const { return moviePlayer_; }

  void didPressCloseButton();
  // The terms page over this screen; the sign-in form's terms link asks for it.
  void showTerms();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void signInControllerDidCompleteSignIn(SBUserSignInController& form) override;
  void signInControllerDidCompleteSignUp(SBUserSignInController& form) override;
  void sbWebViewControllerDidPressDone(SBWebViewController& page) override;

 private:
  void report(const SBSonbrixLoginResult& result) const;
  std::shared_ptr<platform::ui::ViewController> termsPage();
  void embedProfileEditor();
  void showEditProfileView();
  // A new muted movie behind the form, shown once its first picture is ready.
  void handleMovieDisplay();

  SBLoginOptions options_;
  Completed completed_;
  InitialSignUp completedInitialSignUp_;
  std::shared_ptr<SBUserSignInController> signIn_;
  std::shared_ptr<platform::ui::ImageView> backImageView_;
  std::shared_ptr<platform::ui::View> signInUpView_;
  std::shared_ptr<platform::ui::View> editProfileView_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<SBLoginVideoPreviewPlayer> moviePlayer_;
  SBLoginProfileEditor::Editor profileEditor_;
};
