/*
 * Drives a screen's life: the view loads on first use, child and presented controllers hang off
 * it, and appearance calls run down through the children shown. Children and the presented
 * controller are held by shared pointers, while `parent_` and `presenting_` are raw pointers back
 * that must be cleared when the link ends. `present` and `dismiss` act on the outermost container
 * and follow the same steps: begin the appearance change, alter the window's views, end the
 * change. Each end needs its begin, since `appearance_` decides which calls go out.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"

#include <algorithm>

namespace platform::ui {

ViewController::ViewController() = default;

// Children and the presented controller may be held elsewhere and outlive this one, so their raw
// pointers back are cleared.
ViewController::~ViewController() {
  for (const auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

View& ViewController::view() { return *viewPointer(); }

std::shared_ptr<View> ViewController::viewPointer() {
  if (!view_) {
    // An override must set the view before it calls `view()`, which would otherwise come straight
    // back here and recurse.
    loadView();
    // Covers an override of `loadView` that sets nothing, so `viewDidLoad` and `view()` have a
    // view to work with.
    if (!view_) view_ = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  view_->setBackgroundColor(Qt::white);
}

void ViewController::setTitle(const QString& title) {
  title_ = title;
  navigationItem_.setTitle(title);
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  toolbarItems_ = std::move(items);
  if (NavigationController* navigation = navigationController()) navigation->toolbarItemsChanged(*this);
}

void ViewController::viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator) {
  for (ViewController* child : childrenForAppearance()) child->viewWillTransitionToSize(size, coordinator);
  if (presented_) presented_->viewWillTransitionToSize(size, coordinator);
}

unsigned ViewController::supportedInterfaceOrientations() const {
  return OrientationPortrait | OrientationLandscapeLeft | OrientationLandscapeRight;
}

// Before the controller can be traced to a window, the phone's traits stand in.
TraitCollection ViewController::traitCollection() const {
  const Window* window = hostWindow();
  return window ? window->traitCollection() : TraitCollection::phone();
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  // Leaving the old parent first keeps a controller in one child list at a time; adding it again
  // to the same parent moves it to the end.
  child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  // The parent's list may hold the last reference, and erasing it would destroy this object before
  // `parent_` is cleared below. The controller must itself be owned by a shared pointer.
  const auto keepAlive = shared_from_this();
  auto& siblings = parent_->children_;
  // A set `parent_` goes with an entry in that parent's list, so the search finds one to erase.
  siblings.erase(std::find(siblings.begin(), siblings.end(), keepAlive));
  parent_ = nullptr;
}

// The search starts at the parent, so a navigation controller doesn't find itself; the nearest one
// outwards wins.
NavigationController* ViewController::navigationController() const {
  for (ViewController* c = parent_; c; c = c->parent_) {
    if (auto* navigation = dynamic_cast<NavigationController*>(c)) return navigation;
  }
  return nullptr;
}

// Falls back on the parent and then the presenter, which lets a controller find its window before
// its own view is in one.
Window* ViewController::hostWindow() const {
  if (view_ && view_->window()) return view_->window();
  if (parent_) return parent_->hostWindow();
  if (presenting_) return presenting_->hostWindow();
  return nullptr;
}

std::vector<ViewController*> ViewController::childrenForAppearance() const {
  std::vector<ViewController*> shown;
  for (const auto& child : children_) {
    // Checks that the view is loaded rather than calling `view()`, which would load the screens of
    // children not yet shown.
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(*view_)) shown.push_back(child.get());
  }
  return shown;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // A change towards the state already held or under way is dropped, so repeated calls don't send
  // the callbacks twice. Hiding a controller that never appeared also ends here.
  if (appearing == (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)) return;
  appearanceAnimated_ = animated;
  // Loads the view now, so that `viewDidLoad` comes before `viewWillAppear`.
  view();
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  for (ViewController* child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

// Finishes whichever change was begun, with the `animated` value kept from then. With none under
// way it returns without telling the children either.
void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (ViewController* child : childrenForAppearance()) child->endAppearanceTransition();
}

namespace {
// The controller that takes part in a presentation for `controller`: its outermost container.
ViewController* presentationContext(ViewController* controller) {
  while (controller->parentViewController()) controller = controller->parentViewController();
  return controller;
}

constexpr QSizeF formSheetSize{540, 620};
constexpr QSizeF popoverSize{320, 400};
constexpr double popoverMargin = 10;

// Sheets and popovers float over the presenter only where the screen is wide;
// on a compact one they take the whole screen.
bool floats(const ViewController& presented) {
  const auto style = presented.modalPresentationStyle();
  return (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::Popover) &&
         presented.traitCollection().horizontalSizeClass == SizeClass::Regular;
}

// Decides whether the presenter gets disappearance calls. A form sheet covers it on a compact
// screen but not on a regular one, where it floats.
bool coversPresenter(const ViewController& presented) {
  const auto style = presented.modalPresentationStyle();
  return style != ModalPresentationStyle::OverFullScreen && style != ModalPresentationStyle::OverCurrentContext &&
         !floats(presented);
}

// A popover sits below its anchor when it fits there, else above, kept inside the window.
QRectF popoverFrame(ViewController& presented, const Window& window, const QSizeF& size) {
  const PopoverAnchor& anchor = presented.popoverAnchor();
  const auto source = anchor.sourceView.lock();
  // Without a source view the whole window is the target: nothing fits below it, so the popover
  // goes above and is then pushed down to the top margin, centred across.
  const QRectF target = source ? source->convertRect(anchor.sourceRect, nullptr) : window.bounds();
  QRectF frame(QPointF(), size);
  frame.moveCenter({target.center().x(), 0});
  if (target.bottom() + size.height() + popoverMargin <= window.bounds().bottom()) {
    frame.moveTop(target.bottom());
  } else {
    frame.moveBottom(target.top());
  }
  const QRectF area = window.bounds().adjusted(popoverMargin, popoverMargin, -popoverMargin, -popoverMargin);
  // In a window 1024 wide, a 320 wide popover centred on x = 920 starts at 760; the area ends at
  // 1014, so it moves left to 694. The `qMax` keeps the upper bound from falling under the lower
  // one when the popover is larger than the area.
  frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
  frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
  return frame;
}

QRectF presentedFrame(ViewController& presented, const Window& window) {
  const QRectF full = window.bounds();
  if (!floats(presented)) return full;
  const bool popover = presented.modalPresentationStyle() == ModalPresentationStyle::Popover;
  QSizeF size = presented.preferredContentSize().isEmpty() ? (popover ? popoverSize : formSheetSize)
                                                           : presented.preferredContentSize();
  // Each side is cut to the window on its own: a 540 by 620 sheet in a window 1024 by 600 becomes
  // 540 by 600.
  size = size.boundedTo(full.size());
  if (popover) return popoverFrame(presented, window, size);
  QRectF sheet(QPointF(), size);
  sheet.moveCenter(full.center());
  return sheet;
}

// Behind a popover or a floating sheet: a tap anywhere else closes it.
class PopoverBackdrop : public View {
 public:
  PopoverBackdrop(const QRectF& frame, std::weak_ptr<ViewController> popover)
      : View(frame), popover_(std::move(popover)) {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  }
  void touchesEnded(const Touch&) override {
    if (const auto popover = popover_.lock()) popover->dismissByUser();
  }

 private:
  // Weak because the controller owns its backdrop; a shared pointer here would keep both alive.
  std::weak_ptr<ViewController> popover_;
};
}  // namespace

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated, Completion completion) {
  ViewController* presenter = presentationContext(this);
  while (presenter->presented_) presenter = presenter->presented_.get();
  // Nothing is presented in these cases, and the completion isn't run.
  if (!controller || controller.get() == presenter) return;
  presenter->presented_ = controller;
  // Must be set before the frame is worked out: `floats` reads the traits, which reach the window
  // through the presenter while the new view is still outside it.
  controller->presenting_ = presenter;
  // Without a visible window only the link between the two is made; no view is added and no
  // appearance calls go out.
  if (Window* window = presenter->hostWindow(); window && window->isVisible()) {
    View& shown = controller->view();
    const bool covers = coversPresenter(*controller);
    if (covers) presenter->beginAppearanceTransition(false, animated);
    shown.setFrame(presentedFrame(*controller, *window));
    if (!floats(*controller)) shown.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (floats(*controller)) {
      controller->popoverBackdrop_ = std::make_shared<PopoverBackdrop>(window->bounds(), controller);
      // Goes in before the controller's view, which then lies over it and takes its own touches.
      window->addSubview(controller->popoverBackdrop_);
    }
    window->addSubview(controller->viewPointer());
    controller->beginAppearanceTransition(true, animated);
    if (covers) presenter->endAppearanceTransition();
    controller->endAppearanceTransition();
  }
  if (completion) completion();
}

void ViewController::dismissByUser() {
  // The dismissal gives up the presenter's reference. `dismiss` holds the controllers it releases
  // until the completion has run, so the lock still succeeds there for the one being dismissed.
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  dismiss(true, [weakSelf] {
    const auto self = weakSelf.lock();
    if (const auto delegate = self ? self->presentationDelegate_.lock() : nullptr)
      delegate->presentationControllerDidDismiss(*self);
  });
}

// Only the outermost container carries the link, so a child asks on behalf of the whole presented
// tree.
ViewController* ViewController::presentingViewController() const {
  const ViewController* context = this;
  while (context->parent_) context = context->parent_;
  return context->presenting_;
}

void ViewController::removePresentedView() {
  // Relies on `presenting_` still being set, so `dismiss` clears that pointer only after the views
  // are out.
  if (view_ && view_->window() && presenting_) view_->removeFromSuperview();
  if (popoverBackdrop_) popoverBackdrop_->removeFromSuperview();
  popoverBackdrop_.reset();
}

void ViewController::dismiss(bool animated, Completion completion) {
  ViewController* context = presentationContext(this);
  if (!context->presented_) {
    if (context->presenting_) {
      // With nothing presented here, the presenter is asked instead; it does present something, so
      // the call goes on to the steps below.
      context->presenting_->dismiss(animated, std::move(completion));
    } else if (completion) {
      completion();
    }
    return;
  }
  std::vector<ViewController*> leaving;
  // Gathered from the bottom up and walked in reverse, so the topmost controller leaves first.
  for (ViewController* c = context->presented_.get(); c; c = c->presented_.get()) leaving.push_back(c);
  const bool uncovers =
      std::any_of(leaving.begin(), leaving.end(), [](ViewController* c) { return coversPresenter(*c); });
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
  // If a popover over this controller presents a full screen one, `uncovers` is true though this
  // controller never disappeared; the begin and the end then both return early.
  if (uncovers) context->beginAppearanceTransition(true, animated);
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->removePresentedView();
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->endAppearanceTransition();
  std::vector<std::shared_ptr<ViewController>> released;  // alive until the completion has run
  // Each step moves the link out of `c` and goes on from the controller just stored, leaving no
  // `presented_` set along the chain.
  for (ViewController* c = context; c->presented_; c = released.back().get())
    released.push_back(std::move(c->presented_));
  for (const auto& c : released) c->presenting_ = nullptr;
  // Told it appears only once the leaving ones are gone: what it presents then stays,
  // rather than going with them and leaving its view behind in the window.
  if (uncovers) context->endAppearanceTransition();
  if (completion) completion();
}

void ViewController::registerSegue(const QString& identifier, SegueKind kind, DestinationFactory factory) {
  segues_[identifier] = {kind, std::move(factory)};
}

bool ViewController::performSegue(const QString& identifier, const QVariant& sender) {
  const auto it = segues_.find(identifier);
  if (it == segues_.end()) return false;
  const auto& [kind, factory] = it->second;
  // The destination is made anew by the factory on each call; a null one also gives false, before
  // `prepareForSegue` is reached.
  auto destination = factory();
  if (!destination) return false;
  StoryboardSegue segue(identifier, *this, destination);
  prepareForSegue(segue, sender);
  NavigationController* navigation = navigationController();
  // A Show segue outside a navigation controller is presented, as a Present segue is.
  if (kind == SegueKind::Show && navigation) {
    navigation->pushViewController(destination, true);
  } else {
    present(destination, true);
  }
  return true;
}

void ViewController::prepareForSegue(StoryboardSegue&, const QVariant&) {}

}  // namespace platform::ui
