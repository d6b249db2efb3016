#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ListScrollView.h"
#include "platform/ui/lists/ReuseQueue.h"

#include <QMarginsF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace platform::ui {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItems(CollectionView& collectionView, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collectionView,
                                                          const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // An empty size means "the layout's item size".
  virtual QSizeF sizeForItem(CollectionView&, const IndexPath&) { return {}; }
  virtual void didSelectItem(CollectionView&, const IndexPath&) {}
  virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
  // A cell is about to come on screen for `indexPath`, or has gone off it (scrolled
  // away or dropped by a reload) and waits for reuse.
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  // A section's own insets; none means "the layout's section inset".
  virtual std::optional<QMarginsF> insetForSection(CollectionView&, int) { return std::nullopt; }
  // The band before a section: its height (a negative one means "the layout's
  // header extent") and the view shown across it, if any.
  virtual double heightForHeader(CollectionView&, int) { return -1; }
  virtual std::shared_ptr<View> viewForHeader(CollectionView&, int) { return nullptr; }
};

// The flow layout: items in lines across the scrolling direction, sections one
// after another, each with its insets and an optional header.
struct CollectionViewFlowLayout {
  enum class Direction { Vertical, Horizontal };
  Direction scrollDirection = Direction::Vertical;
  QSizeF itemSize{50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  QMarginsF sectionInset;
  // Height (vertical) or width (horizontal) of the band before each section, unless
  // the delegate gives the section its own.
  double headerExtent = 0;
};

// A scrolling grid of items in sections, laid out by a flow layout. Only the items
// on screen have cells; the others go back to their reuse queues.
class CollectionView : public ListScrollView {
 public:
  enum class ScrollPosition { None, Start, Centre, End };

  explicit CollectionView(const QRectF& frame = {}, CollectionViewFlowLayout layout = {});

  CollectionViewFlowLayout& layout() { return layout_; }
  void setLayout(const CollectionViewFlowLayout& layout) {
    layout_ = layout;
    reloadData();
  }
  CollectionViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
  }
  CollectionViewDelegate* delegate() const { return delegate_; }
  void setDelegate(CollectionViewDelegate* delegate);

  void registerCellClass(const QString& reuseIdentifier, ReuseQueue<CollectionViewCell>::Factory factory);
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const QString& reuseIdentifier);

  void reloadData();
  // Lays the headers and items out again, as after their sizes changed; the items
  // stay as they are.
  void invalidateLayout();
  void reloadItems(const std::vector<IndexPath>& indexPaths);
  int numberOfSections() const { return int(frames_.size()); }
  int numberOfItems(int section) const;
  QRectF frameForItem(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForItem(const QPointF& point) const;
  CollectionViewCell* cellForItem(const IndexPath& indexPath) const;
  // The view across the band before `section`; null when it has none.
  View* headerForSection(int section) const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  // The size of the content the layout would make for the collection at `size`, to
  // try a size before giving it.
  QSizeF contentSizeFor(const QSizeF& size);
  void scrollToItem(const IndexPath& indexPath, ScrollPosition position, bool animated);

  std::optional<IndexPath> indexPathForSelectedItem() const { return selected_; }
  void selectItem(const IndexPath& indexPath, bool animated, ScrollPosition position = ScrollPosition::None);
  void deselectItem(const IndexPath& indexPath, bool animated);

  void layoutSubviews() override;

 protected:
  std::optional<IndexPath> itemAt(const QPointF& point) const override { return indexPathForItem(point); }
  void highlightItem(const IndexPath& indexPath, bool highlighted) override;
  void tapItem(const IndexPath& indexPath) override;

 private:
  // The frames of each section's items and the content's size at `size`; each
  // section's header band goes to `placeHeader` (may be empty) as it is reached.
  struct LinedUp {
    std::vector<std::vector<QRectF>> items;
    QSizeF contentSize;
  };
  using HeaderPlacer = std::function<void(int section, const QRectF& band)>;
  LinedUp lineUp(const QSizeF& size, const HeaderPlacer& placeHeader);
  void computeLayout();
  void enqueue(const IndexPath& indexPath, const std::shared_ptr<CollectionViewCell>& cell);

  CollectionViewFlowLayout layout_;
  CollectionViewDataSource* dataSource_ = nullptr;
  CollectionViewDelegate* delegate_ = nullptr;
  ReuseQueue<CollectionViewCell> reuse_;
  std::vector<std::vector<QRectF>> frames_;
  std::vector<std::shared_ptr<View>> headers_;
  bool layoutValid_ = false;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
  std::optional<IndexPath> selected_;
};

}  // namespace platform::ui
