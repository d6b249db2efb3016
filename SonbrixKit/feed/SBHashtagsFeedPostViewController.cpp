/*
 * Shows a hashtag view model as a small card: two labels over a three-column grid fed by an
 * adapter. `create()` must set the view model before the view loads, since `viewDidLoad()` reads
 * it unchecked. `loadView()` builds the views, and the root view then calls back into
 * `viewDidLayoutSubviews()` on each layout pass, which places them and works out the height to ask
 * for.
 */
#include "SonbrixKit/feed/SBHashtagsFeedPostViewController.h"

#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBLaidOutView.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"

using platform::ui::CollectionView;
using platform::ui::Label;

namespace {
constexpr double hashtagsMargin = 16;
constexpr double hashtagTop = 16;
constexpr double hashtagHeight = 20;
constexpr double countHeight = 16;
// Room the card keeps beside the grid's two rows: the labels above, the gaps around.
constexpr double gridTop = hashtagTop + hashtagHeight + countHeight + 4;
// With `gridTop` at 56, these 88 points leave 32 for the grid beyond its two rows: 16 of vertical
// insets, 4 of line spacing and 12 to spare.
constexpr double cardExtra = 32 + 16 + 40;
}  // namespace

std::shared_ptr<SBHashtagsFeedPostViewController> SBHashtagsFeedPostViewController::create(
    std::shared_ptr<SBHashtagFeedViewModel> viewModel) {
  auto screen = std::make_shared<SBHashtagsFeedPostViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

SBHashtagsFeedPostViewController::~SBHashtagsFeedPostViewController() = default;

std::shared_ptr<SBBaseViewModel> SBHashtagsFeedPostViewController::shownViewModel() const { return viewModel_; }

void SBHashtagsFeedPostViewController::loadView() {
  // The callback holds a plain `this`; a shared pointer would make a cycle, as the controller owns
  // this view. It uses the labels and the grid, so they must exist before the first layout pass.
  auto card = std::make_shared<SBLaidOutView>(QRectF(0, 0, 320, 320), [this] { viewDidLayoutSubviews(); });
  card->setBackgroundColor(Qt::white);
  hashtagLabel_ = std::make_shared<Label>();
  hashtagCountLabel_ = std::make_shared<Label>();
  platform::ui::CollectionViewFlowLayout grid;
  grid.sectionInset = QMarginsF(hashtagsMargin, 8, hashtagsMargin, 8);
  grid.minimumInteritemSpacing = 4;
  grid.minimumLineSpacing = 4;
  collectionView_ = std::make_shared<CollectionView>(QRectF(), grid);
  collectionView_->setBackgroundColor(Qt::white);
  for (const auto& view :
       std::initializer_list<std::shared_ptr<platform::ui::View>>{hashtagLabel_, hashtagCountLabel_, collectionView_}) {
    card->addSubview(view);
  }
  setView(std::move(card));
}

void SBHashtagsFeedPostViewController::viewDidLoad() {
  hashtagLabel_->setAttributedText(viewModel_->hashtag());
  hashtagCountLabel_->setAttributedText(viewModel_->hashtagCount());
  const auto cell = SBFeedCellClasses::gridPost();
  // Without a grid cell the card still shows its labels over an empty grid, and `adapter_` stays
  // null.
  if (!cell) return;
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      std::make_shared<SBAsyncDatasource>(viewModel_, shownPosts), *cell);
  // Three per row turns `shownPosts` into two rows. The item width in `viewDidLayoutSubviews()`
  // assumes the same three columns, so change them together.
  configuration->numberOfItemsPerRow = 3;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(std::move(configuration), collectionView_);
  adapter_->optimizeImage = true;
}

void SBHashtagsFeedPostViewController::viewDidLayoutSubviews() {
  const QRectF bounds = view().bounds();
  hashtagLabel_->setFrame({hashtagsMargin, hashtagTop, bounds.width() - 2 * hashtagsMargin, hashtagHeight});
  hashtagCountLabel_->setFrame(
      {hashtagsMargin, hashtagTop + hashtagHeight, bounds.width() - 2 * hashtagsMargin, countHeight});
  // A card lower than 56 gets a grid of height zero, not a negative one.
  collectionView_->setFrame({0, gridTop, bounds.width(), qMax(0.0, bounds.height() - gridTop)});
  const auto& layout = collectionView_->layout();
  // Three items share what the side insets and two gaps leave. At a width of 320 that is (320 - 32
  // - 8) / 3 = 93.3, so the height asked for is 2 * 93.3 + 88, about 274.7.
  const double item = (collectionView_->frame().width() - layout.sectionInset.left() - layout.sectionInset.right() -
                       2 * layout.minimumInteritemSpacing) /
                      3;
  setPreferredContentSize({0, 2 * item + cardExtra});
}
