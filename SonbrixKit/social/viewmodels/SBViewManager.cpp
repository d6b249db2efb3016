/*
 * Shows the screens that SBScreenTable supplies for view models and tracks their navigation
 * controllers as weak pointers. Work passed to onMainQueue looks up its target level when it runs,
 * not when the call is made; pushView, action and the two popover helpers act at once.
 * presentLevel adds a level from the callback of the presentation, and dismissWithCompletion
 * removes one from the callback of the dismissal. currentTopController answers the newest level
 * still alive, and pushes, alerts and actions work on it.
 */
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/DeviceScreen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

using platform::reactive::Signal;
using platform::ui::ModalPresentationStyle;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {
// __cxa_demangle answers a buffer from malloc that the caller must free, so the name is copied
// into a QString first. When it fails the mangled name is used instead, and freeing the null
// result does nothing.
QString className(const SBBaseViewModel& viewModel) {
  const char* mangled = typeid(viewModel).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 ? demangled : mangled);
  std::free(demangled);
  return name;
}

void logUnknown(const std::shared_ptr<SBBaseViewModel>& viewModel) {
  SBLog("WARN", QStringLiteral("Unkown viewmodel %1").arg(viewModel ? className(*viewModel) : QStringLiteral("nil")));
}

platform::ui::View* tabBarOf(const ViewController& controller) {
  for (ViewController* parent = controller.parentViewController(); parent; parent = parent->parentViewController()) {
    if (auto* tabs = dynamic_cast<platform::ui::TabBarController*>(parent)) return &tabs->tabBar();
  }
  return nullptr;
}

// Where a tablet points a popover for the sender: a bar item's view, or `viewRect` of
// the view. Neither for any other sender.
std::optional<platform::ui::PopoverAnchor> anchorFor(
    const SBActionSender& sender, const std::function<platform::ui::PopoverAnchor(platform::ui::View&)>& viewRect) {
  if (const auto* item = std::get_if<std::shared_ptr<platform::ui::BarButtonItem>>(&sender); item && *item) {
    const auto view = (*item)->view();
    if (view) return platform::ui::PopoverAnchor{view, view->bounds()};
  }
  if (const auto* view = std::get_if<std::shared_ptr<platform::ui::View>>(&sender); view && *view)
    return viewRect(**view);
  return std::nullopt;
}
}  // namespace

SBViewManager::SBViewManager(std::shared_ptr<NavigationController> navigationController, bool modal) : modal_(modal) {
  if (navigationController) navigationStack_.push_back(std::move(navigationController));
}

SBViewManager::~SBViewManager() = default;

// The screens are counted on each call: a modal manager answers true with one screen, false after
// a second is pushed and true again when that one is popped.
bool SBViewManager::modal() const {
  const auto top = currentTopController();
  return modal_ && top && top->viewControllers().size() == 1;
}

SBViewManager::NavigationStack SBViewManager::navigationStack() const {
  NavigationStack shown;
  // Expired levels are left out, so the result can be shorter than navigationStack_; the copies
  // keep their levels alive while the caller holds them.
  for (const auto& level : navigationStack_)
    if (auto navigation = level.lock()) shown.push_back(std::move(navigation));
  return shown;
}

std::shared_ptr<NavigationController> SBViewManager::currentTopController() const {
  const NavigationStack shown = navigationStack();
  return shown.empty() ? nullptr : shown.back();
}

// The queued work owns a reference to the manager, which therefore lives until the work has run.
// shared_from_this needs an owning shared_ptr, so this cannot be used from the constructor.
void SBViewManager::onMainQueue(std::function<void(SBViewManager& self)> work) {
  platform::foundation::DispatchQueue::main().async(
      [self = shared_from_this(), work = std::move(work)] { work(*self); });
}

void SBViewManager::presentLevel(ViewController& presenter, Screen screen) {
  presenter.present(screen, true, [self = shared_from_this(), screen] {
    // The level counts only once present calls back, so until then currentTopController still
    // answers the previous one. A screen that is not a navigation controller adds none.
    if (auto level = std::dynamic_pointer_cast<NavigationController>(screen)) self->navigationStack_.push_back(level);
  });
}

void SBViewManager::presentViewModel(std::shared_ptr<SBBaseViewModel> viewModel) {
  onMainQueue([viewModel](SBViewManager& self) {
    const auto match = SBScreenTable::shared().presentationScreen(viewModel);
    if (!match) return logUnknown(viewModel);
    const auto top = self.currentTopController();
    if (!match->screen || !top) return;
    const auto& presentation = match->presentation;
    const bool tablet = platform::ui::DeviceScreen::main().padIdiom;
    if (presentation.style) match->screen->setModalPresentationStyle(*presentation.style);
    if (presentation.transition && !(tablet && presentation.transitionOnPhoneOnly))
      match->screen->setModalTransitionStyle(*presentation.transition);
    // Comes after the table's own style so that the form sheet wins on a tablet.
    if (tablet && presentation.formSheetOnTablet)
      match->screen->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    ViewController* presenter = top->topViewController();
    self.presentLevel(presenter ? *presenter : *top, match->screen);
  });
}

void SBViewManager::pushViewModel(std::shared_ptr<SBBaseViewModel> viewModel) {
  onMainQueue([viewModel](SBViewManager& self) { self.pushView(self.createViewController(viewModel)); });
}

void SBViewManager::pushView(Screen screen) {
  // A null screen, which createViewController answers for an unknown view model, is ignored here,
  // so pushViewModel needs no check of its own.
  if (const auto top = currentTopController(); top && screen) top->pushViewController(std::move(screen), true);
}

void SBViewManager::pushViewController(Screen screen) {
  onMainQueue([screen](SBViewManager& self) { self.pushView(screen); });
}

void SBViewManager::presentViewForiOSController(Screen screen) {
  onMainQueue([screen](SBViewManager& self) {
    if (const auto top = self.currentTopController(); top && screen) self.presentLevel(*top, screen);
  });
}

SBViewManager::Screen SBViewManager::createViewController(const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  const auto match = SBScreenTable::shared().pushScreen(viewModel);
  if (!match) {
    logUnknown(viewModel);
    return nullptr;
  }
  return match->screen;
}

SBViewManager::Screen SBViewManager::preview(const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  const auto match = SBScreenTable::shared().previewScreen(viewModel);
  return match ? match->screen : nullptr;
}

SBViewManager::Screen SBViewManager::commit(const std::shared_ptr<SBBaseViewModel>& viewModel) const {
  return createViewController(viewModel);
}

void SBViewManager::dismiss() { dismissWithCompletion({}); }

void SBViewManager::dismissWithCompletion(std::function<void()> completion) {
  onMainQueue([completion = std::move(completion)](SBViewManager& self) {
    const auto top = self.currentTopController();
    if (!top) {
      if (completion) completion();
      return;
    }
    top->dismiss(true, [weakSelf = self.weak_from_this(), completion] {
      // The dismissal holds the manager only weakly, yet calls the completion even when the
      // manager is gone. dismissAll may have emptied the stack in the meantime, and pop_back on an
      // empty vector is undefined.
      if (const auto self = weakSelf.lock(); self && !self->navigationStack_.empty()) self->navigationStack_.pop_back();
      if (completion) completion();
    });
  });
}

// Closing the first level closes every level above it too; a first level that was
// itself presented (a modal flow's own) closes with them, so that nothing of a
// finished flow stays on screen.
void SBViewManager::dismissAll() {
  onMainQueue([](SBViewManager& self) {
    // These strong copies keep the first level alive through the dismissal, since `first` is a
    // plain reference and the member's pointers are weak.
    const NavigationStack shown = self.navigationStack();
    if (shown.empty()) return;
    ViewController& first = *shown.front();
    ViewController* presenting = first.presentingViewController();
    (presenting ? *presenting : first).dismiss(false);
    self.navigationStack_.clear();
  });
}

void SBViewManager::pop() {
  onMainQueue([](SBViewManager& self) {
    if (const auto top = self.currentTopController()) top->popViewController(true);
  });
}

// The signal's ending step owns the view model, so it is still there for actionDone. With no view
// model or no level the answer is an empty signal and actionDone is not called.
Signal SBViewManager::action(const std::shared_ptr<SBActionBaseViewModel>& viewModel, const SBActionSender& sender) {
  const auto top = currentTopController();
  if (!viewModel || !top) return Signal::empty();
  return viewModel->actionOnViewControllerSender(top, sender).finally([viewModel] { viewModel->actionDone(); });
}

void SBViewManager::alert(std::shared_ptr<SBBaseViewModel> viewModel) {
  onMainQueue([viewModel](SBViewManager& self) {
    const auto match = SBScreenTable::shared().alertScreen(viewModel);
    const auto top = self.currentTopController();
    if (!match || !match->screen || !top) return;
    match->screen->view().setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.4));
    top->setModalPresentationStyle(ModalPresentationStyle::CurrentContext);
    match->screen->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
    if (auto* tabBar = tabBarOf(*top)) tabBar->setHidden(true);
    // Presented directly and not through presentLevel, so the alert does not become a level and
    // dismissAlert still finds the level underneath as the current one.
    top->present(match->screen, true);
  });
}

void SBViewManager::dismissAlert() {
  onMainQueue([](SBViewManager& self) {
    const auto top = self.currentTopController();
    ViewController* screen = top ? top->topViewController() : nullptr;
    if (!screen) return;
    // Capturing `top` keeps the level alive until its tab bar has been looked up again.
    screen->dismiss(true, [top] {
      if (auto* tabBar = tabBarOf(*top)) tabBar->setHidden(false);
    });
  });
}

void SBViewManager::showActionSheet(const std::shared_ptr<platform::ui::AlertController>& sheet, ViewController& screen,
                                    const SBActionSender& sender) const {
  if (!sheet) return;
  const auto anchor =
      platform::ui::DeviceScreen::main().padIdiom
          ? anchorFor(sender,
                      [](platform::ui::View& view) {
                        // The centre of a view is in its superview's coordinates, so the anchor
                        // names the superview. A centre of (100, 40) gives a one-point square
                        // starting at (100, 40).
                        const QPointF centre = view.center();
                        return platform::ui::PopoverAnchor{
                            view.superview() ? view.superview()->weak_from_this() : std::weak_ptr<platform::ui::View>(),
                            QRectF(centre, QSizeF(1, 1))};
                      })
          : std::nullopt;
  if (anchor) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = *anchor;
  }
  screen.present(sheet, true);
}

// Here a plain view is anchored by its whole bounds in its own coordinates, where showActionSheet
// uses a point at its centre.
void SBViewManager::prepareForPresentation(ViewController& screen, const SBActionSender& sender) const {
  if (!platform::ui::DeviceScreen::main().padIdiom) return;
  const auto anchor = anchorFor(sender, [](platform::ui::View& view) {
    return platform::ui::PopoverAnchor{view.weak_from_this(), view.bounds()};
  });
  if (anchor) screen.popoverAnchor() = *anchor;
}
