#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <optional>

class SBCardPagerCell;

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class PageControl;
}  // namespace platform::ui

// A sideways pager of cards, one page each: every page first shows as a card (90 %,
// rounded) between page dots above and arrow marks at the sides, which page as a
// sideways drag does (a mouse has no swipe). A tap or an upward
// drag enlarges the card to a full page, titled `fullPageTitle`, with a close button
// in place of the back button; the close button, or a drag back down released below
// 95 % of the width, turns it back into a card. Once a card fills the page, the same
// drag scrolls its content. A drag that drifts 3 points sideways before it resizes is
// the pager's and pages. Subclasses give the pages' number and content. Main thread.
class SBCardPagerController : public SBBaseViewController,
                              public platform::ui::CollectionViewDataSource,
                              public platform::ui::CollectionViewDelegate {
 public:
  static constexpr double openingWidth = 0.95;
  static constexpr double sidewaysDrift = 3;
  static constexpr double resizeSeconds = 0.32;
  static constexpr double fadeSeconds = 0.2;
  static inline const QString cellIdentifier = QStringLiteral("SBCardPagerCellID");

  ~SBCardPagerController() override;

  int selectedProfileIndex() const { return selectedProfileIndex_; }
  void setSelectedProfileIndex(int index) { selectedProfileIndex_ = index; }
  int currentPage() const { return currentPage_; }
  // The centred page is a full page rather than a card.
  bool isShowingProfile() const;
  platform::ui::CollectionView& pager() const { return *pager_; }
  platform::ui::PageControl& pageControl() const { return *pageControl_; }
  platform::ui::View& leftArrow() const;
  platform::ui::View& rightArrow() const;
  // The page under the pager's centre; null while none is there.
  SBCardPagerCell* centredCard() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // A drag of the centred card, by the finger's translation from where it went down.
  void cardDragBegan(const QPointF& translation);
  void cardDragChanged(const QPointF& translation);
  void cardDragEnded();
  void cardDragCancelled();
  // Enlarges the centred card to a full page.
  void selectItemToDisplay();
  // Turns the centred page back into a card.
  void showCards();
  // Pages `step` cards on, as the arrow marks do; nothing past either end or on a full page.
  void pageBy(int step);

  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath&) override {
    return collectionView.bounds().size();
  }
  void didSelectItem(platform::ui::CollectionView&, const platform::ui::IndexPath&) override { selectItemToDisplay(); }
  void willDisplayCell(platform::ui::CollectionView&, platform::ui::CollectionViewCell& cell,
                       const platform::ui::IndexPath&) override;
  void didEndDisplayingCell(platform::ui::CollectionView&, platform::ui::CollectionViewCell& cell,
                            const platform::ui::IndexPath&) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override { settleOnCentredPage(); }

 protected:
  SBCardPagerController(QString cardsTitle, QString fullPageTitle);
  virtual int numberOfCards() const = 0;
  // Shows page `page` in `cell`, a cell of this pager's making, new or reused.
  virtual void bindCard(SBCardPagerCell& cell, int page) = 0;

 private:
  std::optional<platform::ui::IndexPath> centreIndexPath() const;
  void settleOnCentredPage();
  void checkCurrentPage(const std::optional<platform::ui::IndexPath>& indexPath);
  void updateNavigationBarForSelection(bool fullPage);
  void layoutSideControls();
  void resizeCentredCard(const QPointF& translation);

  QString cardsTitle_;
  QString fullPageTitle_;
  std::shared_ptr<platform::ui::CollectionView> pager_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::ImageView> leftArrow_;
  std::shared_ptr<platform::ui::ImageView> rightArrow_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> initialActivityIndicator_;
  bool firstLoad_ = true;
  int selectedProfileIndex_ = 0;
  int currentPage_ = 0;
  bool isChangingFrame_ = false;
  bool dragIsPagers_ = false;
  double originalWidth_ = 0;
  QPointF newTranslationPoint_;
  QPointF newScrollTranslationPoint_;
};
