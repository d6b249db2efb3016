/*
 * Shows the Instagram login row of the share screen and runs sign-in, sign-out, alerts and the
 * open-in menu for it. Sign-in starts from a tap, from the view model's request or on loading, and
 * all three go through signIn, which reloads the table when it ends. The alert and the menu are
 * signals, so whoever subscribes can wait for the user's answer.
 */
#include "SonbrixKit/instagram/SBInstagramPostViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/share/SBInstagramText.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"

using namespace platform::ui;
using platform::reactive::Disposable;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

std::shared_ptr<SBInstagramPostViewController> SBInstagramPostViewController::create(
    std::shared_ptr<SBShareInstagramViewModel> viewModel) {
  auto screen = std::shared_ptr<SBInstagramPostViewController>(new SBInstagramPostViewController(viewModel));
  // Set here rather than in the constructor, because a shared_ptr to the screen exists only once
  // construction is done.
  viewModel->delegate = screen;
  return screen;
}

SBInstagramPostViewController::SBInstagramPostViewController(std::shared_ptr<SBShareInstagramViewModel> viewModel)
    : SBPostTableBaseViewController(viewModel), viewModel_(std::move(viewModel)) {
  delegate = this;
}

void SBInstagramPostViewController::viewDidLoad() {
  SBPostTableBaseViewController::viewDidLoad();
  // Has to precede the first cellForRow, which dequeues by this identifier.
  postTableView().registerCellClass(
      loginCellIdentifier, [](const QString& identifier) { return std::make_shared<SBPostTableCell>(identifier); });
  // Held weakly: the screen stores the subscription, and a strong capture could make the two keep
  // each other alive.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  loginRequests_ = viewModel_->shouldLogin().deliverOn(Scheduler::main()).subscribeNext([weak](const QVariant&) {
    if (const auto screen = std::static_pointer_cast<SBInstagramPostViewController>(weak.lock())) screen->signIn();
  });
  // Posting to the feed was left on from an earlier share, but Instagram is signed out.
  if (viewModel_->shouldPostToSonbrix() && !viewModel_->loggedIn()) signIn();
}

// The row number is ignored, since this table has one kind of row. User view model and label are
// read anew each time, so a reload is enough to show a changed login.
std::shared_ptr<TableViewCell> SBInstagramPostViewController::cellForRow(TableView& tableView, int) {
  auto cell = std::static_pointer_cast<SBPostTableCell>(tableView.dequeueReusableCell(loginCellIdentifier));
  cell->setViewModel(viewModel_->userViewModel());
  cell->setAccessibilityLabel(viewModel_->userViewModel()->detailText());
  return cell;
}

void SBInstagramPostViewController::didSelectRow(int) {
  if (viewModel_->loggedIn()) {
    // Signing out waits for the user's confirmation; the reload then makes the row read the
    // signed-out state.
    confirmSignOut(sbInstagramText("Instagram"), [this] {
      viewModel_->logoutPressed();
      postTableView().reloadData();
    });
  } else {
    signIn();
  }
}

void SBInstagramPostViewController::signIn() {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto refresh = [weak] {
    if (const auto screen = std::static_pointer_cast<SBInstagramPostViewController>(weak.lock()))
      screen->postTableView().reloadData();
  };
  // Values are ignored, while failure and completion both reload, so the row is also brought up to
  // date after a cancelled sign-in.
  signingIn_ = viewModel_->login(shared_from_this()).subscribe({{}, [refresh](const auto&) { refresh(); }, refresh});
}

// Completes on OK and also when the screen is gone, so a subscriber waiting for it is not left
// hanging; it sends no error. subscribeOn runs the block on the main scheduler, as it builds and
// presents interface objects.
Signal SBInstagramPostViewController::waitForResultShowAlert(const QString& title, const QString& message) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  return Signal::create([weak, title, message](const Subscriber& subscriber) {
           const auto screen = weak.lock();
           if (!screen) {
             subscriber.sendCompleted();
             return Disposable();
           }
           auto alert = AlertController::make(title, message, AlertController::Style::Alert);
           alert->addAction(AlertAction::make(sbInstagramText("OK"), AlertAction::Style::Default,
                                              [subscriber](AlertAction&) { subscriber.sendCompleted(); }));
           screen->present(alert, true);
           return Disposable();
         })
      .subscribeOn(Scheduler::main());
}

// Unlike the alert, this fails when the screen is gone: completion tells the subscriber that an
// activity took the file, which cannot be so if no menu appeared.
Signal SBInstagramPostViewController::presentOpenInMenu(const QUrl& file) {
  const std::weak_ptr<ViewController> weak = weak_from_this();
  return Signal::create([weak, file](const Subscriber& subscriber) {
           const auto screen = weak.lock();
           if (!screen) {
             subscriber.sendError(SBSessionError::userCanceledAction());
             return Disposable();
           }
           auto menu = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{QVariant(file), nullptr}});
           // Dismissing the menu without finishing an activity gives completed as false, which is
           // passed on as the user's cancellation.
           menu->setCompletionWithItemsHandler([subscriber](const QString&, bool completed) {
             if (completed) {
               subscriber.sendCompleted();
             } else {
               subscriber.sendError(SBSessionError::userCanceledAction());
             }
           });
           screen->present(menu, true);
           return Disposable();
         })
      .subscribeOn(Scheduler::main());
}
