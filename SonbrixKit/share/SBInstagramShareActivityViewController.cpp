/*
 * Lays out the repost card in code and binds it to its view model. Loading the view builds the
 * fixed-size card; viewDidLoad then fills in the texts, connects progress, errors and
 * confirmation, and starts the share command. Results arrive through subscriptions moved to the
 * main scheduler and held in scoped members, so they end with the screen. A confirmation passes
 * through the alert handler, whose closing runs the command that opens Instagram.
 */
#include "SonbrixKit/share/SBInstagramShareActivityViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/share/SBInstagramActivityViewModel.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/social/widgets/SBCircularProgressView.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

using namespace platform::ui;
using platform::reactive::Scheduler;

namespace {

// Positions inside the card are worked out from these sizes. The card does not stretch, so its
// subviews need no resizing rules.
constexpr double cardWidth = 260;
constexpr double cardHeight = 300;
constexpr double thumbnailSide = 150;
constexpr double progressSide = 64;

std::shared_ptr<Label> centredLabel(const QRectF& frame, const QString& text, const Font& font) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(sbFeedDarkTextColor());
  label->setTextAlignment(TextAlignment::Center);
  return label;
}

}  // namespace

// The view model has to be in place before the view loads, because viewDidLoad uses it without a
// null check.
std::shared_ptr<SBInstagramShareActivityViewController> SBInstagramShareActivityViewController::create(
    std::shared_ptr<SBInstagramActivityViewModel> viewModel) {
  auto screen = std::make_shared<SBInstagramShareActivityViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

void SBInstagramShareActivityViewController::loadView() {
  // The phone size is only a starting frame for the arithmetic below; the mask lets the root
  // follow its real container.
  auto root = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  backgroundAlertView_ = std::make_shared<View>(QRectF(
      (root->bounds().width() - cardWidth) / 2, (root->bounds().height() - cardHeight) / 2, cardWidth, cardHeight));
  // With all four margins flexible, the card keeps its size and stays centred as the root is
  // resized.
  backgroundAlertView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                            FlexibleBottomMargin);
  backgroundAlertView_->setBackgroundColor(Qt::white);
  repostLabel_ = centredLabel(QRectF(0, 12, cardWidth, 24), {}, boldSBFeedFontWithSize(16));
  imageView_ = std::make_shared<ImageView>();
  // (260 - 150) / 2 puts the thumbnail at x = 55, and it covers y from 48 to 198.
  imageView_->setFrame(QRectF((cardWidth - thumbnailSide) / 2, 48, thumbnailSide, thumbnailSide));
  imageView_->setContentMode(ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(sbFeedEmptyImageBackgroundColor());
  // Centred on the thumbnail: x = (260 - 64) / 2 = 98 and y = 48 + (150 - 64) / 2 = 91.
  progressView_ = std::make_shared<SBCircularProgressView>(
      QRectF((cardWidth - progressSide) / 2, 48 + (thumbnailSide - progressSide) / 2, progressSide, progressSide));
  loadingLabel_ = centredLabel(QRectF(0, 206, cardWidth, 20), {}, mediumSBFeedFontWithSize(14));
  // Fills the card's bottom 50, from y = 250 to 300, below the loading text that ends at 226.
  cancelButton_ = std::make_shared<Button>(Button::Type::System, QRectF(0, cardHeight - 50, cardWidth, 50));
  cancelButton_->setTitleColor(sbFeedDarkTextColor());
  // The order matters: later subviews are drawn on top, so the progress ring has to follow the
  // thumbnail it overlaps.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{repostLabel_, imageView_, progressView_,
                                                                       loadingLabel_, cancelButton_}) {
    backgroundAlertView_->addSubview(view);
  }
  root->addSubview(backgroundAlertView_);
  setView(root);
}

void SBInstagramShareActivityViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  progressView_->setProgress(0);
  loadingLabel_->setText(sbInstagramText("Loading..."));
  repostLabel_->setText(sbInstagramText("Repost"));
  cancelButton_->setTitle(sbInstagramText("Cancel"));
  cancelButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  cancelButton_->setAccessibilityLabel(sbInstagramText("Cancel"));
  backgroundAlertView_->layer().setCornerRadius(5);
  backgroundAlertView_->setClipsToBounds(true);

  // The subscriptions are members of this screen, so their callbacks hold it weakly; a strong
  // pointer would make the screen keep itself alive.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBInstagramShareActivityViewController>(weak.lock()); };
  // Progress is sent at subscription too, so the ring takes the view model's current value
  // straight away.
  progressBinding_ = viewModel_->progressSignal().deliverOn(Scheduler::main()).subscribeNext([self](const QVariant& v) {
    if (const auto screen = self()) screen->progressView_->setProgress(v.toDouble());
  });
  imageLoading_ = std::make_unique<SBImageViewLoading>(*imageView_);
  imageLoading_->loadImageAtURL(viewModel_->thumbnail());
  const auto done = viewModel_->doneCommand();
  // The button captures the command alone, not the screen, which avoids a cycle through the
  // screen's own subview.
  cancelButton_->addAction(TouchUpInside, [done](Control&) { done.execute(); });

  const auto share = viewModel_->shareInstagramCommand();
  // Subscribed before the command runs, so that a failure raised at once, such as refused photo
  // access, still reaches the user.
  errorsBinding_ = share.errors().deliverOn(Scheduler::main()).subscribeNext([self](const QVariant& error) {
    if (const auto screen = self()) screen->showError(error.value<platform::foundation::Error>());
  });
  share.execute();
  // Has to exist before the confirmation subscription below, since showConfirmation returns
  // without doing anything when there is no handler.
  alertHandler_ = std::make_unique<QXAlertViewHandler>();
  confirmationBinding_ =
      viewModel_->shareConfirmation().deliverOn(Scheduler::main()).subscribeNext([self](const QVariant& value) {
        if (const auto screen = self()) screen->showConfirmation(value);
      });
}

void SBInstagramShareActivityViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  // Gives the fade a clear starting point: the backdrop goes from transparent to 42 per cent black
  // in 0.32 seconds, each time the screen is about to appear.
  view().setBackgroundColor(Qt::transparent);
  View::animate(0.32, [this] { view().setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.42)); });
}

// The error's description becomes the alert's title and its recovery suggestion the message. OK
// has no action of its own, so the card is still there behind the alert.
void SBInstagramShareActivityViewController::showError(const platform::foundation::Error& error) {
  auto alert =
      AlertController::make(error.description(), error.userInfo.value(SBErrorDomain::recoverySuggestionKey).toString(),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbInstagramText("OK"), AlertAction::Style::Cancel));
  present(alert, true);
}

void SBInstagramShareActivityViewController::showConfirmation(const QVariant& value) {
  // The handler is released when the first confirmation is closed, so one that arrives later shows
  // no alert.
  if (!alertHandler_) return;
  const auto confirmation = value.value<SBInstagramActivityConfirmation>();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // The button index is ignored because OK is the only button. The block is kept by a handler this
  // screen owns, so it refers back to the screen weakly.
  alertHandler_->showAlertView(
      *this, confirmation.title, confirmation.message, {sbInstagramText("OK")}, [weak, value](int) {
        const auto screen = std::static_pointer_cast<SBInstagramShareActivityViewController>(weak.lock());
        if (!screen) return;
        // Releasing the handler ends this block, so everything it needs is copied first.
        const QVariant chosen = value;
        const auto open = screen->viewModel_->openInstagramCommand();
        screen->alertHandler_.reset();
        // Run last because the command dismisses the card, which may drop the other references to
        // this screen. The local pointer keeps it alive until the block returns.
        open.execute(chosen);
      });
}
