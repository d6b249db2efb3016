/*
 * Switches between screens with a row of buttons at the bottom. `setViewControllers()` replaces
 * the tabs and selects the first; a tap goes through `tabTapped()`, which asks the delegate, and
 * then `setSelectedIndex()`, which sends the appearance calls around `show()`. Tabs, items and
 * buttons share one index, so they are rebuilt together. Tabs and selection may be set before the
 * view loads; `loadView()` then builds the buttons and shows the selected screen.
 */
#include "platform/ui/controllers/TabBarController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

// The selected screen's view above the bar, the bar's buttons side by side.
class TabBarController::ContainerView : public View {
 public:
  explicit ContainerView(TabBarController& owner) : View(QRectF(QPointF(), Window::phoneSize)), owner_(owner) {}

  void layoutSubviews() override {
    const double barTop = bounds().height() - barHeight;
    owner_.bar_->setFrame({0, barTop, bounds().width(), barHeight});
    if (owner_.shownView_) owner_.shownView_->setFrame({0, 0, bounds().width(), barTop});
    // The tabs share the width equally: four in a bar 400 wide get 100 each, and the third starts
    // at 200. No tabs gives 0 and avoids dividing by zero.
    const double width = owner_.buttons_.empty() ? 0 : bounds().width() / double(owner_.buttons_.size());
    for (size_t i = 0; i < owner_.buttons_.size(); ++i) owner_.buttons_[i]->setFrame({i * width, 0, width, barHeight});
  }

 private:
  TabBarController& owner_;
};

namespace {
// A tab: its picture above its title, both centred, as phone tab bars show them.
class TabButton : public Button {
 public:
  static constexpr double titleHeight = 13;

  TabButton() : Button(Type::System) {
    titleLabel().setFont(Font::systemFont(10));
    titleLabel().setTextAlignment(TextAlignment::Center);
  }

  void layoutSubviews() override {
    const double titleSpace = titleLabel().text().isEmpty() ? 0 : titleHeight;
    const QSizeF room(bounds().width(), bounds().height() - titleSpace);
    // The picture is shrunk to fit the room above the title but not enlarged. In a 100 by 49
    // button with a title, the room is 100 by 36: a 60 by 60 picture becomes 36 by 36 at top 0,
    // while a 20 by 20 one keeps its size at top 8, with the title at 28.
    const QSizeF picture = imageView().image().isNull() ? QSizeF()
                                                        : QSizeF(imageView().image().size())
                                                              .scaled(room, Qt::KeepAspectRatio)
                                                              .boundedTo(QSizeF(imageView().image().size()));
    const double top = (bounds().height() - picture.height() - titleSpace) / 2;
    imageView().setFrame({(bounds().width() - picture.width()) / 2, top, picture.width(), picture.height()});
    titleLabel().setFrame({0, top + picture.height(), bounds().width(), titleSpace});
  }
};
}  // namespace

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          std::vector<TabBarItem> items) {
  ViewController* old = selectedViewController();
  const bool shown = isVisible() && old;
  // The old screen finishes disappearing while it is still a child and `tabs_` still owns it;
  // `old` is a plain pointer and must not be used after the list is replaced.
  if (shown) old->beginAppearanceTransition(false, false);
  if (shownView_) shownView_->removeFromSuperview();
  shownView_.reset();
  if (shown) old->endAppearanceTransition();
  for (const auto& tab : tabs_) tab->removeFromParentViewController();
  tabs_ = std::move(controllers);
  items_ = std::move(items);
  // Gives each tab an item: missing ones become defaults and surplus ones are dropped, so
  // `refreshTabBar()` can index both lists alike.
  items_.resize(tabs_.size());
  for (const auto& tab : tabs_) addChildViewController(tab);
  // Without this reset, selecting 0 could count as no change and show nothing. It also leaves no
  // selected screen, so the old one is not told to disappear a second time.
  selected_ = -1;
  refreshTabBar();
  if (!tabs_.empty()) setSelectedIndex(0);
}

ViewController* TabBarController::selectedViewController() const {
  return selected_ >= 0 && selected_ < int(tabs_.size()) ? tabs_[selected_].get() : nullptr;
}

View& TabBarController::tabBar() {
  // Called for its effect: it loads the view if needed, which creates `bar_`.
  view();
  return *bar_;
}

void TabBarController::loadView() {
  auto container = std::make_shared<ContainerView>(*this);
  bar_ = std::make_shared<View>();
  bar_->setBackgroundColor(QColor(247, 247, 247));
  container->addSubview(bar_);
  setView(container);
  refreshTabBar();
  // Shows a tab that was selected before the view existed; `setSelectedIndex()` then only recorded
  // the index.
  if (selected_ >= 0) show(selected_);
}

void TabBarController::setTitleColors(const QColor& normal, const QColor& selected) {
  titleColor_ = normal;
  selectedTitleColor_ = selected;
  refreshTabBar();
}

void TabBarController::refreshTabBar() {
  // The bar does not exist until the view loads, and `loadView()` calls this again.
  if (!bar_) return;
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  for (size_t i = 0; i < tabs_.size(); ++i) {
    const TabBarItem& item = items_[i];
    const QString title = item.title.isEmpty() ? tabs_[i]->title() : item.title;
    auto button = std::make_shared<TabButton>();
    // A title Inbox with badge 3 reads "Inbox (3)". Both values go in with one `arg` call, so a
    // percent sequence in the title is not replaced by the badge.
    button->setTitle(item.badgeValue.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, item.badgeValue));
    button->setImage(item.image);
    button->setImage(item.selectedImage.isNull() ? item.image : item.selectedImage, StateSelected);
    button->setTitleColor(titleColor_);
    button->setTitleColor(selectedTitleColor_, StateSelected);
    button->setSelected(int(i) == selected_);
    button->setIsAccessibilityElement(true);
    // The label leaves the badge out, since it is given separately as the accessibility value.
    button->setAccessibilityLabel(item.accessibilityLabel.isEmpty() ? title : item.accessibilityLabel);
    button->setAccessibilityValue(item.badgeValue);
    button->setAccessibilityIdentifier(item.accessibilityIdentifier);
    // The index is captured by value and stays right because the buttons are rebuilt whenever the
    // tab list is replaced.
    button->addAction(TouchUpInside, [this, i](Control&) { tabTapped(int(i)); });
    bar_->addSubview(button);
    buttons_.push_back(std::move(button));
  }
  if (isViewLoaded()) view().setNeedsLayout();
}

void TabBarController::tabTapped(int index) {
  ViewController& tab = *tabs_.at(index);
  if (delegate_ && !delegate_->tabBarControllerShouldSelect(*this, tab)) return;
  // Tapping the tab already selected changes nothing here, but the delegate is still told below.
  // Code that calls `setSelectedIndex()` directly does not involve the delegate.
  setSelectedIndex(index);
  if (delegate_) delegate_->tabBarControllerDidSelect(*this, tab);
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= int(tabs_.size()) || index == selected_) return;
  ViewController* leaving = selectedViewController();
  ViewController* arriving = tabs_[index].get();
  const bool shown = isVisible();
  // Loads the arriving view before any appearance call is sent.
  if (shown) arriving->view();
  if (shown && leaving) leaving->beginAppearanceTransition(false, false);
  if (shown) arriving->beginAppearanceTransition(true, false);
  selected_ = index;
  // Updates the existing buttons in place; before the view loads there are none, and
  // `refreshTabBar()` sets their state later.
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(int(i) == selected_);
  if (isViewLoaded()) show(index);
  if (shown && leaving) leaving->endAppearanceTransition();
  if (shown) arriving->endAppearanceTransition();
}

void TabBarController::show(int index) {
  if (shownView_) shownView_->removeFromSuperview();
  shownView_ = tabs_[index]->viewPointer();
  // Inserted at index 0 to stay behind the bar, then laid out at once so the screen has its frame
  // before the appearance calls end.
  view().insertSubview(shownView_, 0);
  view().setNeedsLayout();
  view().layoutIfNeeded();
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const {
  if (ViewController* selected = selectedViewController()) return {selected};
  return {};
}

}  // namespace platform::ui
