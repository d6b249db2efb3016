/*
 * Lays out items of sections in lines and keeps cells just for the items whose frames meet the
 * visible bounds. Changes mark the layout invalid and ask for a layout pass; layoutSubviews() then
 * has computeLayout() question the data source and delegate through lineUp(), which fills the
 * frames and headers. After that it recycles cells that went off screen and requests cells for
 * items that came on. Counts, frames and hit tests read the stored frames, so between a change and
 * the next pass they still describe the previous layout.
 */
#include "platform/ui/lists/CollectionView.h"

namespace platform::ui {

CollectionView::CollectionView(const QRectF& frame, CollectionViewFlowLayout layout)
    : ListScrollView(frame), layout_(std::move(layout)) {}

// The same object also serves as the scroll delegate. Sizes, insets and headers come from it, so
// everything is loaded again.
void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
  delegate_ = delegate;
  setScrollDelegate(delegate);
  reloadData();
}

void CollectionView::registerCellClass(const QString& reuseIdentifier,
                                       ReuseQueue<CollectionViewCell>::Factory factory) {
  reuse_.registerClass(reuseIdentifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const QString& reuseIdentifier) {
  return reuse_.dequeue(reuseIdentifier);
}

// Clears the selected and highlighted states so that the next item to use the cell doesn't inherit
// them, and tells the delegate before the cell enters the queue. The entry in visibleCells_ is
// left for the caller to erase, after this call, since both arguments may refer into it.
void CollectionView::enqueue(const IndexPath& indexPath, const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (delegate_) delegate_->didEndDisplayingCell(*this, *cell, indexPath);
  reuse_.enqueue(cell);
}

void CollectionView::reloadData() {
  for (const auto& [indexPath, cell] : visibleCells_) enqueue(indexPath, cell);
  visibleCells_.clear();
  selected_.reset();
  // Forgetting the press is enough, as enqueue() has already unhighlighted the visible cells.
  clearPressedItem();
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::invalidateLayout() {
  layoutValid_ = false;
  setNeedsLayout();
}

// Items without a cell are skipped, since they get one when they come on screen. The selection is
// kept, and layoutSubviews() applies it to the replacement cell.
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
  for (const IndexPath& indexPath : indexPaths) {
    const auto it = visibleCells_.find(indexPath);
    if (it == visibleCells_.end()) continue;
    enqueue(it->first, it->second);
    visibleCells_.erase(it);
  }
  layoutValid_ = false;
  setNeedsLayout();
}

int CollectionView::numberOfItems(int section) const {
  // An unknown section has 0 items, which lets frameForItem() accept any index path.
  return section >= 0 && section < numberOfSections() ? int(frames_[section].size()) : 0;
}

// Lays items along lines across the scrolling direction: "along" is the line's
// direction, "across" the scrolling one.
CollectionView::LinedUp CollectionView::lineUp(const QSizeF& size, const HeaderPlacer& placeHeader) {
  // Worked example, vertical, 170 wide, no insets or header, items 50 by 50 and spacings of 10:
  // the first three start at 0, 60 and 120, and the third ends exactly at 170, so it fits. The
  // fourth would start at 180, so it wraps to a line at 60, and the content is 110 high.
  LinedUp linedUp;
  const bool vertical = layout_.scrollDirection == CollectionViewFlowLayout::Direction::Vertical;
  auto along = [vertical](const QSizeF& size) { return vertical ? size.width() : size.height(); };
  auto across = [vertical](const QSizeF& size) { return vertical ? size.height() : size.width(); };
  double position = 0;  // across the lines, from the content's start
  const int sections = dataSource_ ? dataSource_->numberOfSections(*this) : 0;
  for (int s = 0; s < sections; ++s) {
    const QMarginsF inset =
        delegate_ ? delegate_->insetForSection(*this, s).value_or(layout_.sectionInset) : layout_.sectionInset;
    const double lineLength =
        vertical ? size.width() - inset.left() - inset.right() : size.height() - inset.top() - inset.bottom();
    const double asked = delegate_ ? delegate_->heightForHeader(*this, s) : -1;
    // A height of 0 is a real answer that gives an empty band; only a negative one falls back to
    // the layout.
    const double headerExtent = asked < 0 ? layout_.headerExtent : asked;
    // The band spans the full width or height, as the section's insets apply to the items and not
    // to the header.
    if (placeHeader) {
      placeHeader(s, vertical ? QRectF(0, position, size.width(), headerExtent)
                              : QRectF(position, 0, headerExtent, size.height()));
    }
    position += headerExtent + (vertical ? inset.top() : inset.left());
    std::vector<QRectF> frames;
    double offset = 0;
    double lineThickness = 0;
    const int items = dataSource_->numberOfItems(*this, s);
    for (int i = 0; i < items; ++i) {
      QSizeF itemSize = delegate_ ? delegate_->sizeForItem(*this, {s, i}) : QSizeF();
      // QSizeF counts as empty when either side is 0 or less, so a size with just one usable side
      // is replaced as a whole.
      if (itemSize.isEmpty()) itemSize = layout_.itemSize;
      // The check for a positive offset keeps an oversized first item on the current line instead
      // of leaving a blank line before it.
      if (offset > 0 && offset + along(itemSize) > lineLength) {
        position += lineThickness + layout_.minimumLineSpacing;
        offset = 0;
        lineThickness = 0;
      }
      const double start = (vertical ? inset.left() : inset.top()) + offset;
      frames.push_back(vertical ? QRectF(start, position, itemSize.width(), itemSize.height())
                                : QRectF(position, start, itemSize.width(), itemSize.height()));
      offset += along(itemSize) + layout_.minimumInteritemSpacing;
      lineThickness = qMax(lineThickness, across(itemSize));
    }
    position += lineThickness + (vertical ? inset.bottom() : inset.right());
    // A section without items still adds an entry, so that the index stays the section number.
    linedUp.items.push_back(std::move(frames));
  }
  linedUp.contentSize = vertical ? QSizeF(size.width(), position) : QSizeF(position, size.height());
  return linedUp;
}

void CollectionView::computeLayout() {
  if (layoutValid_) return;
  // Set before the callbacks run, so that an invalidation made by one of them survives and leads
  // to another computation.
  layoutValid_ = true;
  frames_.clear();
  for (const auto& header : headers_) {
    if (header) header->removeFromSuperview();
  }
  headers_.clear();
  LinedUp linedUp = lineUp(bounds().size(), [this](int section, const QRectF& band) {
    auto header = delegate_ ? delegate_->viewForHeader(*this, section) : nullptr;
    if (header) {
      header->setFrame(band);
      addSubview(header);
    }
    // Null headers are stored too, which keeps headers_ indexed by section.
    headers_.push_back(std::move(header));
  });
  frames_ = std::move(linedUp.items);
  setContentSize(linedUp.contentSize);
}

// With an empty placer no header views are requested, and the current frames, headers and content
// size stay untouched. The data source and delegate are still asked for counts and sizes.
QSizeF CollectionView::contentSizeFor(const QSizeF& size) { return lineUp(size, {}).contentSize; }

QRectF CollectionView::frameForItem(const IndexPath& indexPath) const {
  // The null rectangle intersects nothing, so layoutSubviews() drops the cells of items that no
  // longer exist.
  if (indexPath.row < 0 || indexPath.row >= numberOfItems(indexPath.section)) return {};
  return frames_[indexPath.section][indexPath.row];
}

std::optional<IndexPath> CollectionView::indexPathForItem(const QPointF& point) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < numberOfItems(s); ++i) {
      if (frames_[s][i].contains(point)) return IndexPath{s, i};
    }
  }
  return std::nullopt;
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& indexPath) const {
  const auto it = visibleCells_.find(indexPath);
  return it == visibleCells_.end() ? nullptr : it->second.get();
}

View* CollectionView::headerForSection(int section) const {
  return section >= 0 && section < int(headers_.size()) ? headers_[section].get() : nullptr;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> items;
  for (const auto& [indexPath, cell] : visibleCells_) items.push_back(indexPath);
  return items;
}

void CollectionView::layoutSubviews() {
  computeLayout();
  const QRectF shown = bounds();
  // Recycling comes before filling, so that cells freed here can serve the items that appear in
  // the same pass.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (frameForItem(it->first).intersects(shown)) {
      it->second->setFrame(frameForItem(it->first));
      ++it;
    } else {
      enqueue(it->first, it->second);
      it = visibleCells_.erase(it);
    }
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < numberOfItems(s); ++i) {
      const IndexPath indexPath{s, i};
      if (!frames_[s][i].intersects(shown) || visibleCells_.count(indexPath)) continue;
      auto cell = dataSource_->cellForItem(*this, indexPath);
      // An item without a cell isn't recorded, so the next pass asks for it again.
      if (!cell) continue;
      cell->setFrame(frames_[s][i]);
      // Reused cells come back unselected, so the stored selection is applied here, before the
      // delegate sees the cell.
      cell->setSelected(selected_ == indexPath);
      if (delegate_) delegate_->willDisplayCell(*this, *cell, indexPath);
      addSubview(cell);
      visibleCells_.emplace(indexPath, std::move(cell));
    }
  }
}

void CollectionView::scrollToItem(const IndexPath& indexPath, ScrollPosition position, bool animated) {
  // Brings the frames up to date first, as the target is worked out from them.
  layoutIfNeeded();
  const QRectF item = frameForItem(indexPath);
  if (item.isNull()) return;
  const bool vertical = layout_.scrollDirection == CollectionViewFlowLayout::Direction::Vertical;
  const double start = vertical ? item.top() : item.left();
  const double end = vertical ? item.bottom() : item.right();
  const double visible = vertical ? bounds().height() : bounds().width();
  double offset = vertical ? contentOffset().y() : contentOffset().x();
  switch (position) {
    case ScrollPosition::Start:
      offset = start;
      break;
    case ScrollPosition::Centre:
      // An item from 300 to 350 in a visible length of 200 gives 225, which puts both middles at
      // 325.
      offset = (start + end - visible) / 2;
      break;
    case ScrollPosition::End:
      offset = end - visible;
      break;
    case ScrollPosition::None:
      // Moves just far enough: at offset 100 with 200 visible, an item from 280 to 330 ends past
      // 300, so the offset becomes 130.
      if (start < offset) offset = start;
      if (end > offset + visible) offset = end - visible;
      break;
  }
  const QPointF target = vertical ? QPointF(contentOffset().x(), offset) : QPointF(offset, contentOffset().y());
  setContentOffset(clampedOffset(target), animated);
  layoutIfNeeded();
}

// One item is selected at a time. The path is stored even when the item has no cell, and
// layoutSubviews() marks the cell once it appears. didSelectItem is sent by tapItem(), not from
// here.
void CollectionView::selectItem(const IndexPath& indexPath, bool animated, ScrollPosition position) {
  if (selected_ && *selected_ != indexPath) deselectItem(*selected_, animated);
  selected_ = indexPath;
  if (CollectionViewCell* cell = cellForItem(indexPath)) cell->setSelected(true);
  if (position != ScrollPosition::None) scrollToItem(indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
  // The cell is updated before the reset because selectItem() passes the stored selection itself
  // as `indexPath`.
  if (CollectionViewCell* cell = cellForItem(indexPath)) cell->setSelected(false);
  if (selected_ == indexPath) selected_.reset();
}

void CollectionView::highlightItem(const IndexPath& indexPath, bool highlighted) {
  if (CollectionViewCell* cell = cellForItem(indexPath)) cell->setHighlighted(highlighted);
}

void CollectionView::tapItem(const IndexPath& indexPath) {
  // Selecting first lets the delegate find the new selection in place. Tapping the selected item
  // again reports it again.
  selectItem(indexPath, false);
  if (delegate_) delegate_->didSelectItem(*this, indexPath);
}

}  // namespace platform::ui
