#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class SBControlButton;
class SBSessionModel;
class SBViewManager;

// Told that the person pressed the prompt's sign-in button. Main thread.
class SBLoginPromptViewDelegate {
 public:
  virtual ~SBLoginPromptViewDelegate() = default;
  virtual void loginButtonPressed(platform::ui::Button& sender) = 0;
};

// The "Please Sign In" panel the activity and profile screens lay over their
// content for a signed-out or anonymous viewer: a centred line of text above one
// sign-in button, whose press goes to the delegate. Main thread.
class SBLoginPromptView : public platform::ui::View {
 public:
  static std::shared_ptr<SBLoginPromptView> create(std::weak_ptr<SBLoginPromptViewDelegate> delegate);
  // A prompt whose button presents the sign-in screen through `viewManager`, for
  // screens that have nothing else to do with the press.
  static std::shared_ptr<SBLoginPromptView> createPresentingSignIn(std::shared_ptr<SBViewManager> viewManager,
                                                                   std::shared_ptr<SBSessionModel> sessionModel);

  explicit SBLoginPromptView(const QRectF& frame = {});

  SBControlButton& signInButton() const { return *signInButton_; }
  platform::ui::Label& signInLabel() const { return *signInLabel_; }
  void setDelegate(std::weak_ptr<SBLoginPromptViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void loginPressed(platform::ui::Button& sender);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> signInLabel_;
  std::shared_ptr<SBControlButton> signInButton_;
  std::weak_ptr<SBLoginPromptViewDelegate> delegate_;
  // Set only by createPresentingSignIn, which has no screen to keep the delegate.
  std::shared_ptr<SBLoginPromptViewDelegate> ownedDelegate_;
};
