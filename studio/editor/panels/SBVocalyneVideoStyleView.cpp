/*
 * Builds the style picker from two rows that scroll sideways, tabs above and options below, and
 * supplies the lists of colours and pattern names behind them. getStyleArrayOptions puts the lists
 * together, and optionCount tells how many options a tab has. The constructor creates the rows,
 * registers a cell class for each and adds two accessibility elements that reach the rows through
 * this view.
 */
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"

#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/panels/SBVocalyneVideoStyleAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneVideoStyleCell.h"
#include "studio/editor/panels/SBVocalyneVideoStyleOptionCell.h"
#include "studio/editor/panels/SBVocalyneVideoStyleTabAccessibilityElement.h"

using namespace platform::ui;

namespace {
// Names of one pack: a group of numbers shares the prefix written before it.
QStringList styleViewPatternPack(int pack, std::initializer_list<std::pair<bool, std::vector<int>>> groups) {
  QStringList names;
  for (const auto& [scaled, numbers] : groups) {
    // Pack 1 gives "stylePack1PatternScaled158" for a scaled 158 and "stylePack1Pattern4" for a 4
    // that is not scaled.
    const QString prefix = QStringLiteral("stylePack%1Pattern%2").arg(pack).arg(scaled ? "Scaled" : "");
    for (int number : numbers) names << prefix + QString::number(number);
  }
  return names;
}

// The rows are not accessibility elements themselves, because the view offers one adjustable
// element for each instead.
std::shared_ptr<CollectionView> styleViewRow(double itemSide) {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  layout.itemSize = QSizeF(itemSide, itemSide);
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  auto row = std::make_shared<CollectionView>(QRectF(), layout);
  row->setBackgroundColor(sbAppMainBackgroundColor());
  row->setIsAccessibilityElement(false);
  return row;
}
}  // namespace

int SBVocalyneVideoStyleView::StyleOptions::optionCount(int tab) const {
  // Tab 0 holds the colours, so the pattern sets are shifted by one: tab 3 reads patternSets[2]. A
  // tab outside the range has no options.
  if (tab == 0) return int(colours.size());
  return tab > 0 && tab < tabCount() ? int(patternSets[tab - 1].size()) : 0;
}

SBVocalyneVideoStyleView::StyleOptions SBVocalyneVideoStyleView::getStyleArrayOptions() {
  constexpr bool tiled = false;
  constexpr bool scaled = true;
  StyleOptions options;
  options.colours = sbAppBackgroundColorsArray();
  // The position in this list decides the tab, and the order of the numbers decides the order of
  // the options. That is why packs 6 and 7 switch back and forth between the two kinds: pack 6
  // starts with "stylePack6Pattern2", "stylePack6PatternScaled5" and "stylePack6Pattern11".
  // Merging groups of one kind would reorder the options.
  options.patternSets = {
      styleViewPatternPack(1, {{tiled, {1, 4, 5, 135, 151, 157}},
                               {scaled, {158, 131, 132, 133, 134, 136, 137, 139, 142, 150, 156, 159, 160, 161}}}),
      styleViewPatternPack(2, {{tiled, {7, 11, 213, 214, 215, 216, 219, 222, 224, 230}},
                               {scaled, {1, 18, 201, 202, 203, 204, 206, 207, 231, 232}}}),
      styleViewPatternPack(3, {{tiled, {1, 308, 309, 310, 312, 315, 316, 319, 320, 321, 324, 328, 329, 3158}},
                               {scaled, {301, 304, 305, 306, 307, 331}}}),
      styleViewPatternPack(
          4, {{tiled, {1, 2, 3, 5, 27}}, {scaled, {10, 15, 16, 21, 23, 24, 25, 26, 28, 30, 31, 32, 33, 34, 35}}}),
      styleViewPatternPack(
          5, {{tiled, {3, 5, 7, 8, 15, 27, 28, 30, 31, 33, 34}}, {scaled, {17, 32, 35, 36, 37, 38, 39, 40, 41}}}),
      styleViewPatternPack(6, {{tiled, {2}},
                               {scaled, {5}},
                               {tiled, {11, 13, 29}},
                               {scaled, {30, 4, 6, 12, 15, 16, 18, 19, 21, 26, 28, 31, 32, 33, 34}}}),
      styleViewPatternPack(7, {{scaled, {1}},
                               {tiled, {2}},
                               {scaled, {3}},
                               {tiled, {4, 5, 6}},
                               {scaled, {7, 8}},
                               {tiled, {9, 10}},
                               {scaled, {11}},
                               {tiled, {12}},
                               {scaled, {13}},
                               {tiled, {14, 15, 16, 17}},
                               {scaled, {18, 19, 20}}}),
  };
  return options;
}

SBVocalyneVideoStyleView::SBVocalyneVideoStyleView()
    : View(QRectF(0, 0, 320, tabRowHeight + optionRowHeight)),
      styleTabCollectionView_(styleViewRow(56)),
      styleOptionsCollectionView_(styleViewRow(68)) {
  setBackgroundColor(sbAppMainBackgroundColor());
  // Replaces the square size from styleViewRow, so that a tab fills the height of its row.
  styleTabCollectionView_->layout().itemSize = QSizeF(56, tabRowHeight);
  styleTabCollectionView_->registerCellClass(SBVocalyneVideoStyleCell::reuseIdentifier, [](const QString&) {
    return std::make_shared<SBVocalyneVideoStyleCell>();
  });
  // With horizontal scrolling the lines are columns, so this is the gap between neighbouring
  // options.
  styleOptionsCollectionView_->layout().minimumLineSpacing = 8;
  styleOptionsCollectionView_->registerCellClass(SBVocalyneVideoStyleOptionCell::reuseIdentifier, [](const QString&) {
    return std::make_shared<SBVocalyneVideoStyleOptionCell>();
  });
  addSubview(styleTabCollectionView_);
  addSubview(styleOptionsCollectionView_);
  // Both elements get this view as their container and cast it back to find their row, so they
  // work only with this class or one derived from it.
  styleTabAccessibilityElement_ = std::make_shared<SBVocalyneVideoStyleTabAccessibilityElement>(*this);
  styleAccessibilityElement_ = std::make_shared<SBVocalyneVideoStyleAccessibilityElement>(*this);
  // The options come before the tabs here, although they lie below them on screen.
  setAccessibilityElements({styleAccessibilityElement_, styleTabAccessibilityElement_});
}

SBVocalyneVideoStyleView::~SBVocalyneVideoStyleView() = default;

void SBVocalyneVideoStyleView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  styleTabCollectionView_->setFrame(QRectF(0, 0, area.width(), tabRowHeight));
  // The options take whatever height the tab row leaves, so the view must be higher than
  // tabRowHeight for them to show.
  styleOptionsCollectionView_->setFrame(QRectF(0, tabRowHeight, area.width(), area.height() - tabRowHeight));
  // Overrides the colour from styleViewRow for the tab row only. It is set again on each layout
  // pass, so another colour given to that row would last only until the next one.
  styleTabCollectionView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
}
