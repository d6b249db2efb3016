#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class PanGestureRecognizer;
class ScrollView;
}  // namespace platform::ui

// One page of a card pager: its content shown as a card (scaled to 90 %, rounded,
// still) or as a full page (its scrolling content scrolls). On a card every touch but
// one on a control, or on an item when items take touches, is the card's: it selects
// or drags the card. Main thread.
class SBCardPagerCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr double cardScale = 0.9;
  static constexpr double cardRadius = 8;

  explicit SBCardPagerCell(const QString& reuseIdentifier);

  // The content's view fills the cell; `scrolling`, when given, is the part that
  // scrolls on a full page.
  void setContent(std::shared_ptr<platform::ui::View> content, platform::ui::ScrollView* scrolling = nullptr);
  platform::ui::View* content() const { return content_.get(); }
  platform::ui::ScrollView* scrollingContent() const { return scrolling_; }
  // Whether a touch on an item of the scrolling content reaches the item on a card too.
  void setItemsTakeTouchesOnCard(bool taken) { itemsTakeTouchesOnCard_ = taken; }

  bool isCard() const { return !transform().isIdentity(); }
  // Between a card (cardScale) and a full page (1), as a drag leaves it.
  void setScale(double scale);
  void becomeCard();
  void becomeFullPage();

  platform::ui::PanGestureRecognizer* panGesture() const { return panGesture_.get(); }
  void setPanGesture(std::shared_ptr<platform::ui::PanGestureRecognizer> pan);

  void layoutSubviews() override;
  platform::ui::View* hitTest(const QPointF& point) override;

 private:
  std::shared_ptr<platform::ui::View> content_;
  platform::ui::ScrollView* scrolling_ = nullptr;
  bool itemsTakeTouchesOnCard_ = false;
  std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture_;
};
