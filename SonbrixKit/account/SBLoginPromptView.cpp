/*
 * Builds the sign-in prompt in code and passes a press of its button to a delegate. The view
 * refers to its delegate weakly, so a screen that acts as one must stay alive by itself. For a
 * screen without its own handling, createPresentingSignIn makes a small delegate that opens the
 * sign-in screen, and the view then owns it. Frames are worked out again from the current bounds
 * at each layout pass.
 */
#include "SonbrixKit/account/SBLoginPromptView.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double buttonWidth = 200;
constexpr double buttonHeight = 44;
constexpr double labelToButton = 16;
constexpr double sideMargin = 24;

// Presents the sign-in screen on the view manager of the screen that shows the prompt.
class PresentSignIn : public SBLoginPromptViewDelegate {
 public:
  PresentSignIn(std::shared_ptr<SBViewManager> viewManager, std::shared_ptr<SBSessionModel> sessionModel)
      : viewManager_(std::move(viewManager)), sessionModel_(std::move(sessionModel)) {}

  void loginButtonPressed(Button&) override {
    // Each press builds a fresh model and view model, so nothing typed in an earlier attempt is
    // carried over; only the session model and the view manager are shared.
    viewManager_->presentViewModel(std::make_shared<SBAuthenticationViewModel>(
        std::make_shared<SBAuthenticationModel>(sessionModel_), viewManager_));
  }

 private:
  std::shared_ptr<SBViewManager> viewManager_;
  std::shared_ptr<SBSessionModel> sessionModel_;
};
}  // namespace

// The frame is only a starting size; layoutSubviews places the content from whatever bounds the
// view has later. The caller keeps the delegate alive.
std::shared_ptr<SBLoginPromptView> SBLoginPromptView::create(std::weak_ptr<SBLoginPromptViewDelegate> delegate) {
  auto view = std::make_shared<SBLoginPromptView>(QRectF(0, 0, 320, 568));
  view->setDelegate(std::move(delegate));
  return view;
}

std::shared_ptr<SBLoginPromptView> SBLoginPromptView::createPresentingSignIn(
    std::shared_ptr<SBViewManager> viewManager, std::shared_ptr<SBSessionModel> sessionModel) {
  auto delegate = std::make_shared<PresentSignIn>(std::move(viewManager), std::move(sessionModel));
  auto view = create(delegate);
  // create stored only a weak pointer. Without this line the delegate would die on return and
  // presses would do nothing.
  view->ownedDelegate_ = std::move(delegate);
  return view;
}

SBLoginPromptView::SBLoginPromptView(const QRectF& frame) : View(frame) {
  setBackgroundColor(sbFeedLightBackgroundColor());

  signInLabel_ = std::make_shared<Label>();
  signInLabel_->setFont(mediumSBFeedFontWithSize(14));
  signInLabel_->setTextColor(sbFeedDarkTextColor());
  signInLabel_->setTextAlignment(TextAlignment::Center);
  // Zero lifts the line limit, so a long translation wraps and layoutSubviews gives it the height
  // it needs.
  signInLabel_->setNumberOfLines(0);
  signInLabel_->setBackgroundColor(sbFeedLightBackgroundColor());
  signInLabel_->setText(sbAccountText("Please Sign In"));
  addSubview(signInLabel_);

  signInButton_ = std::make_shared<SBControlButton>();
  signInButton_->sbButtonBackgroundColor = sbFeedRedColor();
  signInButton_->sbButtonHighlightedBackgroundColor = sbFeedDarkBackgroundColor();
  signInButton_->setBackgroundColor(sbFeedRedColor());
  signInButton_->setTitle(sbAccountText("Sign In"));
  signInButton_->setTitleColor(Qt::white);
  signInButton_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  signInButton_->layer().setCornerRadius(4);
  // Capturing `this` is enough because the view owns the button. The cast holds since the action
  // sits on a button.
  signInButton_->addAction(TouchUpInside, [this](Control& sender) { loginPressed(static_cast<Button&>(sender)); });
  addSubview(signInButton_);
}

void SBLoginPromptView::loginPressed(Button& sender) {
  // A press after the delegate has gone, or with none set, is ignored.
  if (const auto delegate = delegate_.lock()) delegate->loginButtonPressed(sender);
}

void SBLoginPromptView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // Keeps the width from going negative in a view narrower than the two margins, such as before
  // its first real frame.
  const double textWidth = std::max(0.0, area.width() - 2 * sideMargin);
  const double textHeight = signInLabel_->sizeThatFits({textWidth, area.height()}).height();
  // Centres text, gap and button as one block. In a height of 568 with text 20 high, top is (568 -
  // 20 - 16 - 44) / 2 = 244, so the button starts at 280 and ends at 324, leaving 244 below.
  const double top = (area.height() - textHeight - labelToButton - buttonHeight) / 2;
  signInLabel_->setFrame({sideMargin, top, textWidth, textHeight});
  signInButton_->setFrame(
      {(area.width() - buttonWidth) / 2, top + textHeight + labelToButton, buttonWidth, buttonHeight});
}
