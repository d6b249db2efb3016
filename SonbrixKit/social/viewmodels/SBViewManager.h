#pragma once

#include "SonbrixKit/core/session/SBFlowDismissing.h"
#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {
class AlertController;
class NavigationController;
class ViewController;
}  // namespace platform::ui

class SBActionBaseViewModel;
class SBBaseViewModel;

// Turns view models into screens on one navigation stack: pushes them on the current
// level, presents them as a new level, offers previews, and closes levels again.
// The screen for a view model comes from SBScreenTable::shared(). A view model of no
// registered class is logged as "Unkown viewmodel <class>" and nothing is shown.
//
// The stack starts with the navigation controller given at creation; each navigation
// controller this manager presents becomes a further level, and the last level is
// current. Everything that changes the screens runs later on the main queue, even
// when called there; the operations that answer something run at once. Use from the
// main thread; hold it by shared_ptr. A session model dismisses all of its flow's
// managers when the flow ends. "Tablet" below means the main screen's pad idiom.
class SBViewManager : public SBFlowDismissing, public std::enable_shared_from_this<SBViewManager> {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  using NavigationStack = std::vector<std::shared_ptr<platform::ui::NavigationController>>;

  SBViewManager(std::shared_ptr<platform::ui::NavigationController> navigationController, bool modal);
  ~SBViewManager() override;

  // True only for a modal manager whose current level shows a single screen.
  bool modal() const;
  void setModal(bool modal) { modal_ = modal; }
  // The levels still shown, the first one first.
  NavigationStack navigationStack() const;
  // The current level; null once everything was dismissed.
  std::shared_ptr<platform::ui::NavigationController> currentTopController() const;

  // Presents the view model's screen from the current level's top screen; a
  // navigation controller presented becomes the new current level.
  void presentViewModel(std::shared_ptr<SBBaseViewModel> viewModel);
  void pushViewModel(std::shared_ptr<SBBaseViewModel> viewModel);
  // Pushes at once, on the caller's thread.
  void pushView(Screen screen);
  void pushViewController(Screen screen);
  // Presents from the current level; a navigation controller becomes the new level.
  void presentViewForiOSController(Screen screen);

  // The screen pushed for the view model; null for an unknown one (logged).
  Screen createViewController(const std::shared_ptr<SBBaseViewModel>& viewModel) const;
  // The screen a list shows when a row is peeked; null for any other view model.
  Screen preview(const std::shared_ptr<SBBaseViewModel>& viewModel) const;
  // The screen a peek turns into, made but not pushed.
  Screen commit(const std::shared_ptr<SBBaseViewModel>& viewModel) const;

  // Closes the current level (or what it presents) and removes it from the stack.
  void dismiss();
  // As `dismiss`, then calls `completion` (when given) once the level is removed.
  void dismissWithCompletion(std::function<void()> completion);
  // Closes every level without animation and empties the stack.
  void dismissAll() override;
  void pop();

  // Runs the view model's action on top of the current level; the answer is the
  // action's signal, after whose end the view model's `actionDone` is called.
  platform::reactive::Signal action(const std::shared_ptr<SBActionBaseViewModel>& viewModel,
                                    const SBActionSender& sender);
  // Shows the view model's alert screen over the current level, hiding its tab bar;
  // view models without one are ignored.
  void alert(std::shared_ptr<SBBaseViewModel> viewModel);
  // Closes the alert and shows the tab bar again.
  void dismissAlert();

  // Shows an action sheet: on a tablet pointing at the sender, otherwise in `screen`.
  void showActionSheet(const std::shared_ptr<platform::ui::AlertController>& sheet,
                       platform::ui::ViewController& screen, const SBActionSender& sender) const;
  // On a tablet, makes `screen` a popover pointing at the sender; nothing on a phone.
  void prepareForPresentation(platform::ui::ViewController& screen, const SBActionSender& sender) const;

 private:
  void onMainQueue(std::function<void(SBViewManager& self)> work);
  // `presenter` presents `screen`; a navigation controller becomes the new level.
  void presentLevel(platform::ui::ViewController& presenter, Screen screen);

  bool modal_;
  // The window and the presenting screens keep the levels. Kept here, a level would
  // keep its screens, their view models and through them this manager for ever.
  std::vector<std::weak_ptr<platform::ui::NavigationController>> navigationStack_;
};
