/*
 * Keeps a stack of screens and shows the last one's view between a navigation bar and a toolbar.
 * Push, pop and set each build a new stack for `transition()`, which swaps it in, sends the
 * appearance calls around `showTop()` and detaches the screens that dropped out. `showTop()`
 * installs the top screen's view and bar items, and the container lays them out from the owner's
 * hidden flags. The stack may change before the view loads; `loadView()` then shows whatever is on
 * top.
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/ui/views/Window.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

// Lays out the bar at the top (below the safe area), the toolbar at the bottom and
// the top screen's view between them.
class NavigationController::ContainerView : public View {
 public:
  explicit ContainerView(NavigationController& owner) : View(QRectF(QPointF(), Window::phoneSize)), owner_(owner) {}

  void layoutSubviews() override {
    const double top = window() ? window()->safeAreaInsets().top() : 0;
    const bool barShown = !owner_.navigationBarHidden_;
    const bool toolbarShown = !owner_.toolbarHidden_;
    owner_.bar_->setHidden(!barShown);
    owner_.toolbar_->setHidden(!toolbarShown);
    owner_.bar_->setFrame({0, top, bounds().width(), NavigationBar::height});
    // With the bar hidden the content starts at 0, under the status bar, not at the safe area's
    // edge. With a top inset of 20 and the bar shown, it starts at 20 plus the bar's height.
    const double contentTop = barShown ? top + NavigationBar::height : 0;
    const double contentBottom = bounds().height() - (toolbarShown ? Toolbar::height : 0);
    owner_.toolbar_->setFrame({0, contentBottom, bounds().width(), Toolbar::height});
    if (owner_.shownView_) owner_.shownView_->setFrame({0, contentTop, bounds().width(), contentBottom - contentTop});
  }

  // The bar's place depends on the window's safe area: laid out before it had a
  // window (a tab built before it shows), it would keep the bar under the status bar.
  void didMoveToWindow() override { setNeedsLayout(); }

  // The bar's colour runs up under the status bar.
  void draw(QPainter& painter) const override;

 private:
  NavigationController& owner_;
};

void NavigationController::ContainerView::draw(QPainter& painter) const {
  if (owner_.navigationBarHidden_) return;
  painter.fillRect(QRectF(0, 0, bounds().width(), owner_.bar_->frame().top()), owner_.bar_->backgroundColor());
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<Toolbar>()) {
  bar_->setBackAction([this] { popViewController(true); });
  if (root) setViewControllers({std::move(root)}, false);
}

void NavigationController::loadView() {
  auto container = std::make_shared<ContainerView>(*this);
  container->setBackgroundColor(Qt::black);
  container->addSubview(bar_);
  container->addSubview(toolbar_);
  setView(container);
  // Must follow `setView()`, because `showTop()` returns at once while no view is loaded.
  showTop();
}

NavigationBar& NavigationController::navigationBar() { return *bar_; }
Toolbar& NavigationController::toolbar() { return *toolbar_; }

ViewController* NavigationController::visibleViewController() const {
  if (presentedViewController()) return presentedViewController();
  return topViewController();
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const {
  if (ViewController* top = topViewController()) return {top};
  return {};
}

// Stores the flag and leaves the work to the container's next layout; a view that is not loaded
// yet picks the flag up when it is first laid out.
void NavigationController::setToolbarHidden(bool hidden, bool) {
  toolbarHidden_ = hidden;
  if (isViewLoaded()) view().setNeedsLayout();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBarHidden_ = hidden;
  if (isViewLoaded()) view().setNeedsLayout();
}

void NavigationController::toolbarItemsChanged(ViewController& controller) {
  // Screens lower in the stack are ignored here; their items are read by `showTop()` once they
  // reach the top.
  if (&controller == topViewController()) toolbar_->setItems(controller.toolbarItems());
}

void NavigationController::showTop() {
  if (!isViewLoaded()) return;
  if (shownView_) shownView_->removeFromSuperview();
  shownView_ = nullptr;
  ViewController* top = topViewController();
  // Loading the view first lets a screen that sets its bar items when it loads show them.
  if (top) shownView_ = top->viewPointer();
  // The screen just below the top supplies the item for the way back; the root has none, so null
  // is passed.
  NavigationItem* previous = stack_.size() > 1 ? &stack_[stack_.size() - 2]->navigationItem() : nullptr;
  bar_->showItems(top ? &top->navigationItem() : nullptr, previous);
  toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
  if (top) {
    // Index 0 puts the screen's view behind the bar and the toolbar.
    view().insertSubview(shownView_, 0);
    // A change to the top screen's item rebuilds the bars. Screens that get covered keep their
    // handler, hence the check; `transition()` clears it for those that leave the stack, as it
    // holds plain pointers.
    top->navigationItem().setChangeHandler([this, top] {
      if (top == topViewController()) showTop();
    });
  }
  view().setNeedsLayout();
  view().layoutIfNeeded();
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
  const auto leaving = stack_.empty() ? nullptr : stack_.back();
  const auto arriving = stack.empty() ? nullptr : stack.back();
  for (const auto& controller : stack) {
    // Screens kept from the old stack are already children and must not be added again.
    if (controller->parentViewController() != this) addChildViewController(controller);
  }
  // Besides serving the comparison below, the old stack keeps removed screens alive until they are
  // detached.
  const auto previous = std::move(stack_);
  stack_ = std::move(stack);
  // Appearance calls go out only when this controller is on screen and the top changes. Going from
  // {A, B} to {C, B} sends none, but `showTop()` still refreshes the item for the way back.
  const bool shown = isVisible() && leaving != arriving;
  // Loads the arriving view before either screen is told that a transition begins.
  if (shown && arriving) arriving->view();
  if (shown && leaving) leaving->beginAppearanceTransition(false, animated);
  if (shown && arriving) arriving->beginAppearanceTransition(true, animated);
  showTop();
  if (shown && leaving) leaving->endAppearanceTransition();
  if (shown && arriving) arriving->endAppearanceTransition();
  // Popping {A, B, C} to {A} detaches both B and C, though only C was shown and got the
  // disappearance calls.
  for (const auto& controller : previous) {
    if (std::find(stack_.begin(), stack_.end(), controller) == stack_.end()) {
      controller->navigationItem().setChangeHandler({});
      controller->removeFromParentViewController();
    }
  }
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  transition(std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  // A screen can be in the stack once; pushing null or a screen already there does nothing.
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  auto stack = stack_;
  stack.push_back(std::move(controller));
  transition(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  // Works on a copy, because `transition()` reads the leaving screen from the unchanged `stack_`.
  auto stack = stack_;
  stack.pop_back();
  transition(std::move(stack), animated);
  return popped;
}

void NavigationController::popToRootViewController(bool animated) {
  if (stack_.size() < 2) return;
  transition({stack_.front()}, animated);
}

}  // namespace platform::ui
