/*
 * Lays a collection of filter cells over the whole view and lets one accessibility element answer
 * for it. The constructor sets what stays the same, while each layout pass fits the collection to
 * the bounds and then settles scroll direction and insets. The items themselves come from outside,
 * through the exposed collection.
 */
#include "studio/editor/SBVocalyneVideoFiltersView.h"

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Window.h"
#include "studio/editor/SBVocalyneVideoFilterCell.h"
#include "studio/editor/SBVocalyneVideoFiltersAccessibilityElement.h"

using namespace platform::ui;

SBVocalyneVideoFiltersView::SBVocalyneVideoFiltersView()
    : View(QRectF(0, 0, 320, stripHeight)), filterCollectionView_(std::make_shared<CollectionView>()) {
  CollectionViewFlowLayout& layout = filterCollectionView_->layout();
  layout.itemSize = QSizeF(64, 84);
  layout.minimumLineSpacing = 6;
  layout.minimumInteritemSpacing = 6;
  filterCollectionView_->setBackgroundColor(Qt::black);
  // Hidden from the screen reader because the element created below stands for the whole strip.
  filterCollectionView_->setIsAccessibilityElement(false);
  filterCollectionView_->registerCellClass(SBVocalyneVideoFilterCell::reuseIdentifier, [](const QString&) {
    return std::make_shared<SBVocalyneVideoFilterCell>();
  });
  addSubview(filterCollectionView_);
  setBackgroundColor(Qt::black);
  filterAccessibilityElement_ = std::make_shared<SBVocalyneVideoFiltersAccessibilityElement>(*this);
  setAccessibilityElements({filterAccessibilityElement_});
}

SBVocalyneVideoFiltersView::~SBVocalyneVideoFiltersView() = default;

void SBVocalyneVideoFiltersView::layoutSubviews() {
  View::layoutSubviews();
  filterCollectionView_->setFrame(bounds());
  updateFilterScroll();
}

void SBVocalyneVideoFiltersView::updateFilterScroll() {
  const Window* shownIn = window();
  // A view not yet in a window counts as regular height and gets the horizontal row.
  const bool compactHeight = shownIn && shownIn->traitCollection().verticalSizeClass == SizeClass::Compact;
  // Edited as a copy so it can be compared with the layout in use; the collection's layout is
  // replaced only when direction or insets differ.
  CollectionViewFlowLayout layout = filterCollectionView_->layout();
  layout.scrollDirection =
      compactHeight ? CollectionViewFlowLayout::Direction::Vertical : CollectionViewFlowLayout::Direction::Horizontal;
  layout.sectionInset = compactHeight ? QMarginsF(2, 12, 0, 8) : QMarginsF(8, 4, 8, 0);
  if (layout.scrollDirection == filterCollectionView_->layout().scrollDirection &&
      layout.sectionInset == filterCollectionView_->layout().sectionInset) {
    return;
  }
  filterCollectionView_->setLayout(layout);
}
