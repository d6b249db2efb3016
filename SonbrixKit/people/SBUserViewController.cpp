/*
 * Builds a compact card for one user, sizes it to its grid of posts and fills in the profile text
 * as the posts load. loadView makes the views, most of them without frames; viewDidLoad then
 * styles them, measures the grid, resizes the root view, lays everything out and attaches the
 * adapter that loads the posts. showProfile writes the name and counts once at the start and again
 * whenever a load ends. The view model given to create is used without a null check, so it has to
 * be set before the view loads or the menu is asked for.
 */
#include "SonbrixKit/people/SBUserViewController.h"

#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double cardWidth = 300;
constexpr double cardMargin = 16;
// The name row, the counts and the space above the grid.
constexpr double cardHeaderHeight = 32 + 16 + 40;
}  // namespace

// The class also has an implicit public constructor, but a card made that way has a null
// viewModel_; only create fills it.
std::shared_ptr<SBUserViewController> SBUserViewController::create(std::shared_ptr<SBProfileViewModel> viewModel) {
  auto card = std::make_shared<SBUserViewController>();
  card->viewModel_ = std::move(viewModel);
  return card;
}

SBUserViewController::~SBUserViewController() = default;

std::shared_ptr<SBBaseViewModel> SBUserViewController::shownViewModel() const { return viewModel_; }

std::vector<MenuAction> SBUserViewController::previewActionItems() const {
  if (viewModel_->profileModel()->userModel()->userIsLoggedInUser()) return {};
  const auto& user = viewModel_->userViewModel();
  // The title is read when the menu is built, the command only when the item is chosen. The lambda
  // copies user, although user is a reference here, so the action does not depend on that
  // reference later.
  return {{user->followText(), {}, [user] { user->followCommand().execute(); }}};
}

// Takes the width left for three square posts after the insets and the two gaps between them, then
// adds two rows of such squares to the header. With a 300-point grid, no insets and gaps of 2, the
// posts share 296 points, two rows take about 197.3, and the result is about 285.3.
double SBUserViewController::preferredHeight(CollectionView& grid) {
  const auto& layout = grid.layout();
  const double width = grid.frame().width() - layout.sectionInset.left() - layout.sectionInset.right() -
                       2 * layout.minimumInteritemSpacing;
  return 2 * width / 3 + cardHeaderHeight;
}

void SBUserViewController::loadView() {
  // The height is provisional: viewDidLoad replaces it once the grid can be measured.
  auto root = std::make_shared<View>(QRectF(0, 0, cardWidth, cardWidth));
  root->setBackgroundColor(sbFeedDarkBackgroundColor());
  userImageView_ = std::make_shared<ImageView>();
  usernameLabel_ = std::make_shared<Label>();
  root->addSubview(userImageView_);
  root->addSubview(usernameLabel_);
  for (size_t index = 0; index < countLabels_.size(); ++index) {
    countLabels_[index] = std::make_shared<Label>();
    titleLabels_[index] = std::make_shared<Label>();
    for (const auto& label : {countLabels_[index], titleLabels_[index]}) {
      label->setTextAlignment(TextAlignment::Center);
      root->addSubview(label);
    }
  }
  CollectionViewFlowLayout layout;
  layout.minimumInteritemSpacing = 2;
  layout.minimumLineSpacing = 2;
  collectionView_ = std::make_shared<CollectionView>(QRectF(), layout);
  collectionView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  root->addSubview(collectionView_);
  setView(root);
}

void SBUserViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const auto& user = viewModel_->userViewModel();
  pictureLoading_ = std::make_unique<SBImageViewLoading>(*userImageView_);
  SBUserRowLook::cutToCircle(*userImageView_);
  SBUserRowLook::showPicture(*pictureLoading_, *userImageView_, user->profilePictureURL());
  usernameLabel_->setFont(boldSBFeedFontWithSize(16));
  usernameLabel_->setTextColor(sbFeedBlueColor());
  const platform::ui::AttributedString titles[] = {viewModel_->followersText(), viewModel_->followingsText(),
                                                   viewModel_->collaboratorsText()};
  for (size_t index = 0; index < titleLabels_.size(); ++index) titleLabels_[index]->setAttributedText(titles[index]);

  auto dataSource = std::make_shared<SBAsyncDatasource>(viewModel_, postsShown);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      dataSource, SBAdapterCellClass::of<SBFeedCollectionViewCell>());
  configuration->numberOfItemsPerRow = 3;
  // preferredHeight reads the grid's width, so the grid needs a frame before the call; its height
  // may still be 0. The root view is resized next, because layoutCard derives the grid's final
  // height from the root's bounds.
  collectionView_->setFrame({0, cardHeaderHeight, view().bounds().width(), 0});
  const double height = preferredHeight(*collectionView_);
  view().setFrame({0, 0, view().bounds().width(), height});
  layoutCard();
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  adapter_->optimizeImage = true;
  // The first page fetched the profile: its name and counts are in.
  loading_ = adapter_->observeLoadingItem([this](bool loading) {
    if (!loading) showProfile();
  });
  // Also shown at once, so the card has whatever name and counts the view model already holds
  // while the first page is loading.
  showProfile();
  // Only the height is requested. The width stays 0, and the resizing masks set in layoutCard
  // adapt the views to the width the card gets.
  setPreferredContentSize({0, height});
}

void SBUserViewController::showProfile() {
  usernameLabel_->setText(viewModel_->username().string());
  const platform::ui::AttributedString counts[] = {viewModel_->followersCountText(), viewModel_->followingCountText(),
                                                   viewModel_->collaboratorsCountText()};
  for (size_t index = 0; index < countLabels_.size(); ++index) {
    // An empty count shows a dash, so its column is not blank above the title; a later call
    // replaces the dash when the count has arrived.
    if (counts[index].isEmpty()) {
      countLabels_[index]->setText(QStringLiteral("-"));
    } else {
      countLabels_[index]->setAttributedText(counts[index]);
    }
  }
}

void SBUserViewController::layoutCard() {
  const double width = view().bounds().width();
  userImageView_->setFrame({cardMargin, cardMargin, 32, 32});
  // The 42 is the 32-point picture plus the 10-point gap. On a 300-point card the name starts at
  // 58 and is 226 wide, so it ends 16 points before the right edge.
  usernameLabel_->setFrame({cardMargin + 32 + 10, cardMargin, width - 2 * cardMargin - 42, 32});
  usernameLabel_->setAutoresizingMask(FlexibleWidth);
  // On a 300-point card each column is 268 / 3, about 89.3 wide, and the columns start at 16,
  // 105.3 and 194.7.
  const double column = (width - 2 * cardMargin) / double(countLabels_.size());
  for (size_t index = 0; index < countLabels_.size(); ++index) {
    const double left = cardMargin + column * double(index);
    // Counts run from 50 to 70 and titles from 70 to 86, inside the 88-point header.
    countLabels_[index]->setFrame({left, 50, column, 20});
    titleLabels_[index]->setFrame({left, 70, column, 16});
    // The columns share whatever width the card is shown at.
    for (const auto& label : {countLabels_[index], titleLabels_[index]}) {
      label->setAutoresizingMask(FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin);
    }
  }
  // The lower bound keeps the grid's height from going negative when the view is shorter than the
  // header.
  collectionView_->setFrame({0, cardHeaderHeight, width, std::max(0.0, view().bounds().height() - cardHeaderHeight)});
  collectionView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}
