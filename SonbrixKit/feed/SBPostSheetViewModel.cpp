/*
 * Turns the entries a subclass offers into the buttons of an action sheet and reports the end of
 * the choice as a signal. The entries are asked for on subscription, so they reflect the post as
 * it stands then. The buttons, Cancel included, end through one shared closing step.
 */
#include "SonbrixKit/feed/SBPostSheetViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/AlertController.h"

using platform::reactive::Disposable;
using platform::reactive::Signal;
using platform::reactive::Subscriber;
using platform::ui::AlertAction;
using platform::ui::AlertController;

SBPostSheetViewModel::SBPostSheetViewModel(std::shared_ptr<SBFeedPostModel> model,
                                           std::shared_ptr<SBViewManager> viewManager)
    : SBActionBaseViewModel(std::move(model), std::move(viewManager)) {}

std::shared_ptr<SBFeedPostModel> SBPostSheetViewModel::postModel() const {
  // The cast is unchecked; it holds because the constructor accepts nothing but an
  // SBFeedPostModel.
  return std::static_pointer_cast<SBFeedPostModel>(model());
}

Signal SBPostSheetViewModel::actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) {
  // Stored before subscription so that entries and their effects can read it through sender(). A
  // later call replaces it, while the signal below keeps its own copy.
  sender_ = sender;
  const auto self = std::static_pointer_cast<SBPostSheetViewModel>(shared_from_this());
  return Signal::create([self, weakScreen = std::weak_ptr(screen), sender](const Subscriber& subscriber) {
    const auto screen = weakScreen.lock();
    // Leaving before setEditing(true) keeps the post from staying marked as editing when no sheet
    // can appear.
    if (!screen || !self->viewManager()) {
      subscriber.sendCompleted();
      return Disposable();
    }
    const auto post = self->postModel();
    post->setEditing(true);
    const QString title = self->sheetTitle();
    auto sheet = AlertController::make(title.isEmpty() ? QString() : SBCoreKitConstants::localizedString(title), {},
                                       AlertController::Style::ActionSheet);
    // The order counts: the effect starts while the post still reads as editing, then the mark is
    // cleared, then the signal completes. Cancel passes an empty function, which the test skips.
    const auto finish = [post, subscriber](const std::function<void()>& effect) {
      if (effect) effect();
      post->setEditing(false);
      subscriber.sendCompleted();
    };
    for (Entry& entry : self->entries()) {
      sheet->addAction(
          AlertAction::make(SBCoreKitConstants::localizedString(entry.title),
                            entry.destructive ? AlertAction::Style::Destructive : AlertAction::Style::Default,
                            [finish, effect = std::move(entry.effect)](AlertAction&) { finish(effect); }));
    }
    sheet->addAction(AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")),
                                       AlertAction::Style::Cancel, [finish](AlertAction&) { finish({}); }));
    self->viewManager()->showActionSheet(sheet, *screen, sender);
    return Disposable();
  });
}
