#pragma once

#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/views/TraitCollection.h"
#include "platform/ui/views/View.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::ui {

class NavigationController;
class StoryboardSegue;
class TransitionCoordinator;
class Window;

enum class ModalPresentationStyle {
  FullScreen,
  OverFullScreen,
  FormSheet,
  Popover,
  CurrentContext,
  OverCurrentContext
};
// How a presented controller comes in and goes away; the platform's default slides it up.
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

class ViewController;

class PresentationControllerDelegate {
 public:
  virtual ~PresentationControllerDelegate() = default;
  virtual void presentationControllerDidDismiss(ViewController& presented) = 0;
};
enum class StatusBarStyle { Default = 0, LightContent = 1 };
enum InterfaceOrientationMask : unsigned {
  OrientationPortrait = 1 << 1,
  OrientationPortraitUpsideDown = 1 << 2,
  OrientationLandscapeRight = 1 << 3,
  OrientationLandscapeLeft = 1 << 4,
};

// Where a popover points: a rectangle of a view.
struct PopoverAnchor {
  std::weak_ptr<View> sourceView;
  QRectF sourceRect;
};

// Manages one screen's view. Appearance calls come in the platform's order: a
// controller being shown gets will-appear then did-appear, one being covered or
// removed will-disappear then did-disappear, and when one replaces another both
// "will" calls come before both "did" calls, the leaving controller first.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  using Completion = std::function<void()>;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Loads the view on first use: `loadView`, then `viewDidLoad`.
  View& view();
  std::shared_ptr<View> viewPointer();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}
  virtual void didReceiveMemoryWarning() {}
  // The window is about to take `size` (a rotation). Passes the call on to the
  // children shown and the controller presented; an override calls this first.
  virtual void viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator);

  const QString& title() const { return title_; }
  virtual void setTitle(const QString& title);
  NavigationItem& navigationItem() { return navigationItem_; }
  const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
  void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items);

  virtual unsigned supportedInterfaceOrientations() const;
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  TraitCollection traitCollection() const;

  // Containment.
  ViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  NavigationController* navigationController() const;

  // Modal presentation. A controller presents at most one other; presenting from a
  // controller that already presents one presents from the one on top.
  void present(std::shared_ptr<ViewController> controller, bool animated, Completion completion = {});
  // Dismisses what this controller presents (with everything above it), or, when it
  // presents nothing, this controller itself.
  void dismiss(bool animated, Completion completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const;
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  PopoverAnchor& popoverAnchor() { return popoverAnchor_; }
  // Told when the user sends this controller away while it floats as a popover or a
  // form sheet (a tap beside it), after it is dismissed; a dismissal in code tells
  // nothing. Held weakly.
  void setPresentationControllerDelegate(std::weak_ptr<PresentationControllerDelegate> delegate) {
    presentationDelegate_ = std::move(delegate);
  }
  // What a tap beside the floating controller does: dismisses it, then tells its delegate.
  void dismissByUser();
  // The size a popover or form sheet shows this controller at; empty: the default.
  QSizeF preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(const QSizeF& size) { preferredContentSize_ = size; }

  // Segues: the storyboard's wiring of an identifier to the screen it leads to and
  // how it is shown. `performSegue` makes the destination, lets `prepareForSegue`
  // configure it, then pushes it (or presents it without a navigation controller).
  enum class SegueKind { Show, Present };
  using DestinationFactory = std::function<std::shared_ptr<ViewController>()>;
  void registerSegue(const QString& identifier, SegueKind kind, DestinationFactory factory);
  bool canPerformSegue(const QString& identifier) const { return segues_.count(identifier) > 0; }
  // Returns false when no segue has that identifier.
  bool performSegue(const QString& identifier, const QVariant& sender = {});
  virtual void prepareForSegue(StoryboardSegue& segue, const QVariant& sender);

  bool isVisible() const { return appearance_ == Appearance::Appeared; }

  // Sends the appearance calls to this controller and the children whose view is shown.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

 protected:
  // The children that appear and disappear with this controller.
  virtual std::vector<ViewController*> childrenForAppearance() const;
  Window* hostWindow() const;

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  void removePresentedView();

  std::shared_ptr<View> view_;
  QString title_;
  NavigationItem navigationItem_;
  std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  PopoverAnchor popoverAnchor_;
  QSizeF preferredContentSize_;
  std::shared_ptr<View> popoverBackdrop_;  // catches taps beside a floating controller, which close it
  std::weak_ptr<PresentationControllerDelegate> presentationDelegate_;
  std::map<QString, std::pair<SegueKind, DestinationFactory>> segues_;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
};

// A segue on its way: who it leads from and to, by which identifier.
class StoryboardSegue {
 public:
  StoryboardSegue(QString identifier, ViewController& source, std::shared_ptr<ViewController> destination)
      : identifier_(std::move(identifier)), source_(source), destination_(std::move(destination)) {}
  const QString& identifier() const { return identifier_; }
  ViewController& sourceViewController() const { return source_; }
  ViewController& destinationViewController() const { return *destination_; }

 private:
  QString identifier_;
  ViewController& source_;
  std::shared_ptr<ViewController> destination_;
};

}  // namespace platform::ui
