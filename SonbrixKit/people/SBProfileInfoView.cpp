/*
 * Fills a compact profile header from a view model and lays it out by hand. setViewModel swaps the
 * model and its subscriptions; the signals then run showProfile, showSegments and
 * restyleActionButton, which fill the controls and store layout values such as
 * countsTopConstraint_ and the accent bar's width and offset. layoutSubviews later turns those
 * values into frames. Both icon rows use this view as data source and delegate, and the callbacks
 * tell them apart by address. The static height methods work without a view, so a change to the
 * frames has to be matched in their sums.
 */
#include "SonbrixKit/people/SBProfileInfoView.h"

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBLinkedServices.h"
#include "SonbrixKit/people/SBProfileActionButtonStyling.h"
#include "SonbrixKit/people/SBProfileImageInfoCell.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double compactPictureSide = 80;
constexpr double compactMargin = 12;
constexpr double compactIconSide = 32;
constexpr double segmentHeight = 32;
constexpr double accentHeight = 3;
constexpr double modeSlideSeconds = 0.33;

// Both icon rows start from here, so they share one cell class and one 4-point gap. A row starts
// at alpha 0 and stays unseen until showProfile finds something to put in it.
std::shared_ptr<CollectionView> compactIconRow() {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  layout.itemSize = {compactIconSide, compactIconSide};
  layout.minimumLineSpacing = 4;
  layout.minimumInteritemSpacing = 4;
  auto row = std::make_shared<CollectionView>(QRectF(), layout);
  row->setBackgroundColor(Qt::transparent);
  row->setAlpha(0);
  row->registerCellClass(SBProfileImageInfoCell::reuseIdentifier(), [](const QString& identifier) {
    return std::make_shared<SBProfileImageInfoCell>(identifier);
  });
  return row;
}

// Reads the setting through the profile's own model, which is dereferenced unchecked and so must
// not be null.
bool hidesInstruments(const SBProfileViewModel& viewModel) {
  return SBModelServices::settings(*viewModel.profileModel()).hideMusicOptions();
}
}  // namespace

// The variant has to hold a base-class pointer, the form viewModel() hands out. An empty variant
// or a model of another class gives height 0.
double SBProfileInfoView::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto profile =
      std::dynamic_pointer_cast<SBProfileViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  return profile ? profileHeightInFrame(frame, *profile) : 0;
}

// The fixed part is 225 + 44 + 16 = 285. With no bio (24), no instruments and no counted links the
// header is 309 high; with both icon rows it is 309 + 50 + 42 = 401.
double SBProfileInfoView::profileHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel) {
  // The instruments count even when the host hides them.
  double height = bioHeightInFrame(frame, viewModel) + 225 + 44 + 16;
  if (!viewModel.instrumentArray().isEmpty()) height += 50;
  if (SBLinkedServices::countsForCompactHeight(viewModel.linkedServiceArray())) height += 42;
  return height;
}

double SBProfileInfoView::bioHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel) {
  const AttributedString bio = viewModel.about();
  if (bio.isEmpty()) return 24;
  double width = frame.width();
  // On a tablet the text is measured for half the width less a 40-point allowance: 768 gives (768
  // - 40) / 2 = 364, and 332 once the side margins are off.
  if (DeviceScreen::main().padIdiom) width = (width - 40) / 2;
  // The 32 is the 16-point margin on each side that layoutSubviews gives the label. The huge
  // height leaves the text free to wrap, and max keeps a narrow frame from giving a negative
  // width.
  const double height = bio.boundingRect({std::max(0.0, width - 32), 1e7}).height();
  // Rounding up keeps a fractional last line from being cut, and a very long bio stops at 1024.
  return height > 1024 ? 1024 : std::ceil(height);
}

double SBProfileInfoView::centringInset(double width, int items, double itemWidth) {
  // itemWidth includes the gap after an icon, and the last icon has none, hence the 4 taken off.
  // Two links of 36 fill 68, so a width of 320 leaves (320 - 68) / 2 = 126 on each side. A row too
  // wide to fit gets no inset and starts at the edge.
  const double rowWidth = double(items) * itemWidth - 4;
  return width > rowWidth ? (width - rowWidth) / 2 : 0;
}

SBProfileInfoView::SBProfileInfoView(const QString&) {
  setBackgroundColor(Qt::white);
  profilePictureImageView_ = std::make_shared<SBFeedImageView>(QRectF(0, 0, compactPictureSide, compactPictureSide));
  profilePictureImageView_->setCircle(true);
  profilePictureImageView_->setDefaultImage(sb_ImageNamed(SBUserViewModel::defaultPictureName));
  profilePictureImageView_->setFailureImage(sb_ImageNamed(SBUserViewModel::defaultPictureName));
  usernameLabel_ = std::make_shared<Label>();
  bioLabel_ = std::make_shared<Label>();
  bioLabel_->setNumberOfLines(0);
  actionButton_ = std::make_shared<Button>();
  actionButton_->titleLabel().setFont(mediumSBFeedFontWithSize(12));
  actionButton_->setClipsToBounds(true);
  instrumentCollectionView_ = compactIconRow();
  linkedServiceCollectionView_ = compactIconRow();
  for (const auto& row : {instrumentCollectionView_, linkedServiceCollectionView_}) {
    row->setDataSource(this);
    row->setDelegate(this);
  }
  modeContainerView_ = std::make_shared<View>();
  postViewModeControl_ = std::make_shared<SegmentedControl>();
  postViewModeControl_->setFont(mediumSBFeedFontWithSize(12));
  postViewModeControl_->setTintColor(sbFeedRedColor());
  postViewModeControl_->addAction(ValueChanged, [this](Control&) { postViewModeChanged(); });
  accentView_ = std::make_shared<View>();
  accentView_->setBackgroundColor(sbFeedRedColor());
  modeContainerView_->addSubview(postViewModeControl_);
  modeContainerView_->addSubview(accentView_);
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           profilePictureImageView_, usernameLabel_, bioLabel_, actionButton_, instrumentCollectionView_,
           linkedServiceCollectionView_, modeContainerView_}) {
    addSubview(view);
  }
  // The labels get a function rather than a pointer, so they reach whichever model is current when
  // they ask, including null, and need no rebuilding when setViewModel replaces it.
  countLabels_ = std::make_unique<SBProfileCountLabels>(*this, [this] { return viewModel_.get(); });
}

SBProfileInfoView::~SBProfileInfoView() {
  // The rows are shared objects that may outlive this view, and they refer back to it by raw
  // pointer, so both links are cut here.
  for (const auto& row : {instrumentCollectionView_, linkedServiceCollectionView_}) {
    row->setDataSource(nullptr);
    row->setDelegate(nullptr);
  }
}

QVariant SBProfileInfoView::viewModel() const {
  // Wrapped as the base pointer type because setViewModel and heightInFrame unpack exactly that
  // type.
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBProfileInfoView::setViewModel(const QVariant& viewModel) {
  viewModel_ = std::dynamic_pointer_cast<SBProfileViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  // Dropping the old subscriptions before binding keeps the previous model's signals from writing
  // into a view that now shows another profile. With a null model nothing is bound, and the
  // controls keep what they last showed.
  bindings_.clear();
  if (viewModel_) bind();
}

void SBProfileInfoView::bind() {
  // Every signal is delivered on the main scheduler because the handlers touch views. They capture
  // a bare this, which holds because bindings_ is the last member declared and so is destroyed
  // before the views the handlers use.
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(
      viewModel_->profileSignal().deliverOn(main).subscribeNext([this](const QVariant&) { showProfile(); }));
  bindings_.emplace_back(viewModel_->actionButtonType().deliverOn(main).subscribeNext(
      [this](const QVariant& styling) { restyleActionButton(styling); }));
  bindings_.emplace_back(viewModel_->feedPostsViewModelsSignal().deliverOn(main).subscribeNext(
      [this](const QVariant&) { showSegments(); }));
  bindings_.emplace_back(
      viewModel_->userViewModel()->profileImageUrlSignal().deliverOn(main).subscribeNext([this](const QVariant& url) {
        // An empty URL is skipped, leaving the picture already in place.
        if (!url.toUrl().isEmpty()) profilePictureImageView_->loadImageAtURL(url.toUrl());
      }));
}

void SBProfileInfoView::showProfile() {
  usernameLabel_->setAttributedText(viewModel_->username());
  bioLabel_->setAttributedText(viewModel_->about());
  countLabels_->show(*viewModel_);
  // The filtered list is kept because numberOfItems, cellForItem and didSelectItem all index into
  // it; it has to be replaced before reloadData asks for items.
  linkedServiceArray_ = SBLinkedServices::filter(viewModel_->linkedServiceArray()).shown;
  linkedServiceCollectionView_->setAlpha(linkedServiceArray_.isEmpty() ? 0 : 1);
  linkedServiceCollectionView_->reloadData();
  const bool instruments = !hidesInstruments(*viewModel_) && !viewModel_->instrumentArray().isEmpty();
  instrumentCollectionView_->setAlpha(instruments ? 1 : 0);
  // With the instrument row showing, the counts start at 100 + 50 = 150, clear of its 40-point
  // height; without it they move up to 108.
  countsTopConstraint_ = instruments ? 50 : 8;
  instrumentCollectionView_->reloadData();
  setNeedsLayout();
}

void SBProfileInfoView::showSegments() {
  const auto& tabs = viewModel_->feedPostsViewModels();
  // With no feeds the existing segments stay, and the division by the number of tabs below can't
  // be by zero.
  if (tabs.empty()) return;
  postViewModeControl_->removeAllSegments();
  for (const auto& tab : tabs)
    postViewModeControl_->insertSegment(tab->title(), postViewModeControl_->numberOfSegments());
  // Segments are appended in tab order, so a segment's index doubles as the mode number. The
  // selection is set after they exist and before placeAccent, which reads it.
  postViewModeControl_->setSelectedSegmentIndex(int(viewModel_->currentMode()));
  changeMultiplier(1.0 / double(tabs.size()));
  placeAccent();
}

void SBProfileInfoView::changeMultiplier(double multiplier) {
  accentWidthMultiplier_ = multiplier;
  setNeedsLayout();
}

void SBProfileInfoView::placeAccent() {
  // At least one segment is assumed, so an empty control doesn't divide by zero. At width 320 with
  // two segments, choosing the second puts the bar at 320 * 1 / 2 = 160.
  const int segments = std::max(1, postViewModeControl_->numberOfSegments());
  accentTrailingConstant_ = bounds().width() * double(postViewModeControl_->selectedSegmentIndex()) / double(segments);
  setNeedsLayout();
}

void SBProfileInfoView::postViewModeChanged() {
  // This only stores the new offset and marks the layout as stale; the frame itself changes in
  // layoutIfNeeded inside the animation block, which is what makes the bar slide.
  placeAccent();
  if (viewModel_) viewModel_->changedToMode(postViewModeControl_->selectedSegmentIndex());
  View::animate(modeSlideSeconds, [this] { layoutIfNeeded(); });
}

void SBProfileInfoView::restyleActionButton(const QVariant& value) {
  const auto styling = value.value<SBProfileActionButtonStyling>();
  using Kind = SBProfileActionButtonStyling::Kind;
  const Kind kind = styling.kind();
  actionButton_->setImage(
      sb_ImageNamed(kind == Kind::follow ? QStringLiteral("FeedFollowAdd.png") : styling.image).uprightBitmap());
  // An empty image is set when the style has none for the selected state, so the one from an
  // earlier style doesn't linger. The border and background fall back to transparent for the same
  // reason.
  actionButton_->setImage(
      styling.imageSelected.isEmpty() ? QImage() : sb_ImageNamed(styling.imageSelected).uprightBitmap(), StateSelected);
  actionButton_->setTitle(kind == Kind::settings ? QString()
                                                 : sbProfileText(kind == Kind::follow ? "Follow" : "Following"));
  if (kind != Kind::settings) actionButton_->setTitleColor(kind == Kind::follow ? sbFeedRedColor() : QColor(Qt::white));
  actionButton_->layer().setCornerRadius(kind == Kind::settings ? 0 : 4);
  actionButton_->layer().setBorderWidth(styling.borderWidth);
  actionButton_->layer().setBorderColor(styling.borderColor.value_or(Qt::transparent));
  actionButton_->setBackgroundColor(styling.backgroundColor.value_or(Qt::transparent));
  // Styles arrive repeatedly on the same button. Without this, one tap would also run the commands
  // of earlier styles. The new handler holds its own copy of the command, since styling ends with
  // this call.
  actionButton_->removeAllActions();
  if (styling.actionCommand) {
    actionButton_->addAction(TouchUpInside, [command = *styling.actionCommand](Control&) { command.execute(); });
  }
}

int SBProfileInfoView::numberOfItems(CollectionView& collectionView, int) {
  if (!viewModel_) return 0;
  if (&collectionView == linkedServiceCollectionView_.get()) return int(linkedServiceArray_.size());
  return hidesInstruments(*viewModel_) ? 0 : int(viewModel_->instrumentArray().size());
}

std::shared_ptr<CollectionViewCell> SBProfileInfoView::cellForItem(CollectionView& collectionView,
                                                                   const IndexPath& indexPath) {
  // The cast is unchecked and relies on compactIconRow registering this class alone under the
  // identifier.
  auto cell = std::static_pointer_cast<SBProfileImageInfoCell>(
      collectionView.dequeueReusableCell(SBProfileImageInfoCell::reuseIdentifier()));
  QString picture;
  if (&collectionView == linkedServiceCollectionView_.get()) {
    picture = linkedServiceArray_.at(indexPath.row)->name == SBLinkedServices::youTube
                  ? QStringLiteral("FeedShareYouTube.png")
                  : QStringLiteral("FeedShareInstagram.png");
    cell->imageInfoView().setImage(sb_ImageNamed(picture).uprightBitmap());
    return cell;
  }
  const auto icon = SBProfileInstruments::iconName(viewModel_->instrumentArray().value(indexPath.row));
  // An instrument without a known icon gets an empty image, which also clears whatever a reused
  // cell showed before.
  cell->imageInfoView().setImage(icon ? sbImageNamed(*icon, QStringLiteral("png")).uprightBitmap() : QImage());
  return cell;
}

void SBProfileInfoView::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  // Instrument icons don't react to taps.
  if (&collectionView != linkedServiceCollectionView_.get()) return;
  SBLinkedServices::open(*linkedServiceArray_.at(indexPath.row));
}

std::optional<QMarginsF> SBProfileInfoView::insetForSection(CollectionView& collectionView, int) {
  const bool links = &collectionView == linkedServiceCollectionView_.get();
  const int items = numberOfItems(collectionView, 0);
  const double inset =
      centringInset(collectionView.frame().width(), items, links ? linkedServiceItemWidth : instrumentItemWidth);
  return QMarginsF(inset, 0, inset, 0);
}

void SBProfileInfoView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  profilePictureImageView_->setFrame({compactMargin, compactMargin, compactPictureSide, compactPictureSide});
  const double left = 2 * compactMargin + compactPictureSide;
  const double right = std::max(0.0, width - left - compactMargin);
  usernameLabel_->setFrame({left, compactMargin, right, 22});
  actionButton_->setFrame({left, compactMargin + 30, std::min(140.0, right), 28});
  // Rows start below the picture at 12 + 80 + 8 = 100, and each later top is derived from this
  // one.
  const double rows = compactMargin + compactPictureSide + 8;
  instrumentCollectionView_->setFrame({0, rows, width, compactIconSide + 8});
  countLabels_->layout(0, rows + countsTopConstraint_, width);
  const double bioTop = rows + countsTopConstraint_ + 40;
  const double bioHeight = viewModel_ ? bioHeightInFrame(bounds(), *viewModel_) : 24;
  bioLabel_->setFrame({16, bioTop, std::max(0.0, width - 32), bioHeight});
  linkedServiceCollectionView_->setFrame({0, bioTop + bioHeight + 4, width, compactIconSide + 4});
  // The feed switch is pinned to the bottom edge, not to the row above it, so its place depends on
  // the height the header was given.
  modeContainerView_->setFrame(
      {0, bounds().height() - segmentHeight - accentHeight, width, segmentHeight + accentHeight});
  postViewModeControl_->setFrame({0, 0, width, segmentHeight});
  accentView_->setFrame({accentTrailingConstant_, segmentHeight, width * accentWidthMultiplier_, accentHeight});
}
