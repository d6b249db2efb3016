/*
 * Builds the search bar, two titled headers and two lists, and stacks them from top to bottom. The
 * constructor registers the cell classes, so they are known before a data source asks the lists
 * for cells, while the frames wait for layoutSubviews. The strip has a set height and the request
 * list takes what is left.
 */
#include "SonbrixKit/radio/SBUserMusicRequestView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/radio/SBUserMusicRequestCell.h"
#include "SonbrixKit/radio/SBUserMusicRequestHeader.h"
#include "SonbrixKit/radio/SBUserMusicRequestLook.h"
#include "SonbrixKit/radio/SBUserMusicRequestPopularCell.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double requestTileSpacing = 12;

CollectionViewFlowLayout requestStripLayout() {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  layout.itemSize = SBUserMusicRequestPopularCell::size;
  layout.minimumLineSpacing = requestTileSpacing;
  // With the tile height this makes 8 + 124 + 8 = 140, which is stripHeight; change the tile size,
  // these insets and stripHeight together.
  layout.sectionInset = QMarginsF(requestTileSpacing, 8, requestTileSpacing, 8);
  return layout;
}

std::shared_ptr<SBUserMusicRequestHeader> requestHeaderTitled(const char* title) {
  auto header = std::make_shared<SBUserMusicRequestHeader>();
  // The title given here is also the key looked up by localizedString.
  header->headerLabel().setText(SBCoreKitConstants::localizedString(QString::fromUtf8(title)));
  return header;
}
}  // namespace

SBUserMusicRequestView::SBUserMusicRequestView()
    : userMusicRequestTableView_(std::make_shared<TableView>()),
      userMusicPopularCollectionView_(std::make_shared<CollectionView>(QRectF(), requestStripLayout())),
      userMusicSearchBar_(std::make_shared<SearchBar>()),
      tableHeaderView_(requestHeaderTitled("Request's for you")),
      collectionHeaderView_(requestHeaderTitled("Top Songs")) {
  setBackgroundColor(sbMusicRequestBackgroundColor());
  userMusicSearchBar_->setPlaceholder(SBCoreKitConstants::localizedString(QStringLiteral("Search Song")));
  userMusicSearchBar_->setBarTintColor(sbMusicRequestBackgroundColor());
  userMusicRequestTableView_->setBackgroundColor(sbMusicRequestBackgroundColor());
  userMusicRequestTableView_->setSeparatorColor(sbMusicRequestGrey(32));
  userMusicRequestTableView_->registerCellClass<SBUserMusicRequestCell>();
  userMusicPopularCollectionView_->setBackgroundColor(sbMusicRequestBackgroundColor());
  // The factory passes the identifier on, so a tile carries the same one the controller dequeues
  // with.
  userMusicPopularCollectionView_->registerCellClass(
      SBUserMusicRequestPopularCell::cellReuseIdentifier,
      [](const QString& identifier) { return std::make_shared<SBUserMusicRequestPopularCell>(identifier); });
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{userMusicSearchBar_, tableHeaderView_, userMusicRequestTableView_,
                                                    collectionHeaderView_, userMusicPopularCollectionView_}) {
    addSubview(view);
  }
}

void SBUserMusicRequestView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  const double width = bounds.width();
  userMusicSearchBar_->setFrame({0, 0, width, SearchBar::defaultHeight});
  tableHeaderView_->setFrame({0, SearchBar::defaultHeight, width, headerHeight});
  const double listTop = SearchBar::defaultHeight + headerHeight;
  // The strip is measured from the bottom, and max keeps it and its header from rising above
  // listTop in a low view. With a bar 44 high and a view 480 high, listTop is 74, stripTop 340 and
  // stripHeaderTop 310, which leaves the list 236. In a view 200 high both tops stop at 74 and the
  // list gets 0, not a negative height.
  const double stripTop = std::max(listTop, bounds.height() - stripHeight);
  const double stripHeaderTop = std::max(listTop, stripTop - headerHeight);
  userMusicRequestTableView_->setFrame({0, listTop, width, stripHeaderTop - listTop});
  collectionHeaderView_->setFrame({0, stripHeaderTop, width, headerHeight});
  userMusicPopularCollectionView_->setFrame({0, stripTop, width, bounds.height() - stripTop});
}
