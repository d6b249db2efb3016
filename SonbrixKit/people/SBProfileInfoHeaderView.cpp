/*
 * Draws the head of a profile page: picture, name, counts and action button on top, then the
 * instruments, bio, links, playlist and videos rows. The view model is set from outside;
 * setProfileViewModel shows what it already knows and bind keeps that up to date through its
 * signals. Data goes into the labels and collection views first, then handleProfileDisplay turns
 * it into row offsets and hidden flags, which layoutSubviews reads to place the frames. The static
 * height functions give the host the header's size without an instance, so they repeat the
 * conditions under which rows appear. On the own tab, empty rows hold prompts that lead to the
 * profile editor.
 */
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBLinkedServices.h"
#include "SonbrixKit/people/SBProfileActionButtonStyling.h"
#include "SonbrixKit/people/SBProfileCountLabels.h"
#include "SonbrixKit/people/SBProfileEditShortcut.h"
#include "SonbrixKit/people/SBProfileInfoHeaderInstrumentCell.h"
#include "SonbrixKit/people/SBProfileInforHeaderListenCell.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfilePostModeButtons.h"
#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"

#include <QFontMetricsF>

#include <cmath>

using namespace platform::ui;

namespace {
const QColor headerGrey(210, 214, 220);
constexpr double headerPictureSide = 80;
constexpr double headerMargin = 12;
// Rows are white on the grey header with a one point line between them, so a row's room is its
// height plus one: 48 takes 49, 78 takes 79 and 44 takes 45. Those sums appear as plain numbers
// below and must follow a change here.
constexpr double rowHeight = 44;
constexpr double instrumentRowHeight = 48;
constexpr double linksRowHeight = 78;
constexpr double emptyBioHeight = 78;
constexpr double bioBoxHeight = 1024;
constexpr double unlimitedHeight = 1e7;
constexpr double linkItemHeight = 42;

// The key is looked up without its colon, so callers must pass it bare.
QString withColon(const char* key) { return sbProfileText(key) + QStringLiteral(":"); }

std::shared_ptr<View> whiteRow() {
  auto row = std::make_shared<View>();
  row->setBackgroundColor(Qt::white);
  return row;
}

std::shared_ptr<Label> rowTitle(const QString& title, const Font& font) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(sbFeedLightTextColor());
  label->setText(title);
  return label;
}

std::shared_ptr<Button> promptButton(const char* title) {
  auto button = std::make_shared<Button>();
  button->titleLabel().setFont(mediumSBFeedFontWithSize(12));
  button->titleLabel().setAdjustsFontSizeToFitWidth(true);
  // Lets a long title shrink from 12 points to 10 before it is cut.
  button->titleLabel().setMinimumScaleFactor(10.0 / 12);
  button->layer().setBorderColor(sbFeedRedColor());
  button->layer().setBorderWidth(1);
  button->layer().setCornerRadius(4);
  button->setTitle(sbProfileText(title));
  button->setTitleColor(sbFeedRedColor());
  QColor pressed = sbFeedRedColor();
  pressed.setAlphaF(0.7);
  button->setTitleColor(pressed, StateHighlighted);
  return button;
}

// Made with an empty frame, as layoutSubviews sets the real one. The item size given here is only
// the layout's default; sizeForItem answers for each item.
std::shared_ptr<CollectionView> iconRow(QSizeF itemSize, double spacing) {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  layout.itemSize = itemSize;
  layout.minimumLineSpacing = spacing;
  layout.minimumInteritemSpacing = spacing;
  auto row = std::make_shared<CollectionView>(QRectF(), layout);
  row->setBackgroundColor(Qt::transparent);
  return row;
}

SBSettings& settingsOf(const SBProfileViewModel& viewModel) {
  return SBModelServices::settings(*viewModel.profileModel());
}
bool hideMusicOptions(const SBProfileViewModel& viewModel) { return settingsOf(viewModel).hideMusicOptions(); }

// Both the streaming setting and the profile itself must allow the row. The height, the layout and
// the hidden flag all ask here, which keeps their answers alike.
bool showsPlaylistRow(const SBProfileViewModel& viewModel) {
  return settingsOf(viewModel).displayStreaming() && viewModel.showPlaylistButton();
}

// The linked-service prompts of an own tab without links: YouTube, then Instagram.
struct Prompt {
  // The title and hint are text keys, passed through sbProfileText when a cell is filled or
  // measured.
  const char* title;
  const char* hint;
  int mode;
};
// An item's row number is its index in this table, both when shown and when tapped, so the order
// decides which field a tap opens.
constexpr Prompt linkPrompts[] = {
    {"YouTube", "Enter your YouTube username to promote your account", SBProfileEditShortcut::youTube},
    {"Instagram", "Enter your Instagram username to promote your account", SBProfileEditShortcut::instagram}};

// Any name other than YouTube's reads as Instagram, and cellForItem picks the picture the same
// way; a third service would need a case in both places.
QString serviceTitle(const QXKService& service) {
  return sbProfileText(service.name == SBLinkedServices::youTube ? "YouTube" : "Instagram");
}
}  // namespace

// A value that holds no profile view model gets the height of the top block alone.
double SBProfileInfoHeaderView::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const auto profile =
      std::dynamic_pointer_cast<SBProfileViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  return profile ? profileHeightInFrame(frame, *profile) : topBlockHeight;
}

// Adds up the rows the profile will show, from its data alone. handleProfileDisplay decides the
// same rows for the live header, so a changed condition or row height belongs in both.
double SBProfileInfoHeaderView::profileHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel) {
  if (!viewModel.fetchedProfile()) return topBlockHeight;
  const bool own = viewModel.isProfilePageDisplay();
  // The own tab keeps the instruments row even when empty, because the prompt stands there;
  // another person's empty row takes no room. Hidden music options remove it in either case.
  double height =
      !hideMusicOptions(viewModel) && (!viewModel.instrumentArray().isEmpty() || own) ? 161 : topBlockHeight;
  // The bio counts even when a redirect handle hides it.
  if (!viewModel.about().isEmpty()) {
    // The 33 is 32 points of row around the text, its title included, and the one point line.
    height += bioHeightInFrame(frame, viewModel) + 33;
  } else if (own) {
    height += 79;
  }
  if (SBLinkedServices::showsLinks(viewModel.linkedServiceArray()) || own) height += 79;
  if (showsPlaylistRow(viewModel)) height += 45;
  // The videos row is counted for every fetched profile.
  return height + rowHeight;
}

// The text is measured 32 points narrower than the frame, which is the width layoutSubviews gives
// bioLabel_; if one changes without the other, the lines wrap differently and the text is cut or
// leaves a gap.
double SBProfileInfoHeaderView::bioHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel) {
  const AttributedString bio = viewModel.about();
  if (bio.isEmpty()) return 24;
  // Measured without a height limit: text cut at the box would never read as taller.
  const double height = bio.boundingRect({std::max(0.0, frame.width() - 32), unlimitedHeight}).height();
  // A measured height of 60.2 rounds up to 61 and becomes 69 with 8 points to spare; one of 1500
  // is held at 1024, with no spare added.
  return height > bioBoxHeight ? bioBoxHeight : std::ceil(height) + 8;
}

SBProfileInfoHeaderView::SBProfileInfoHeaderView(const QString&) {
  setBackgroundColor(headerGrey);
  buildTopBlock();
  buildRows();
}

SBProfileInfoHeaderView::~SBProfileInfoHeaderView() {
  // The rows refer to this header by plain pointer. They are shared objects that someone else may
  // still hold, so the pointers are taken back before the header goes.
  for (const auto& row : {instrumentCollectionView_, linkedServiceCollectionView_}) {
    row->setDataSource(nullptr);
    row->setDelegate(nullptr);
  }
}

void SBProfileInfoHeaderView::buildTopBlock() {
  profilePictureImageView_ = std::make_shared<SBFeedImageView>(QRectF(0, 0, headerPictureSide, headerPictureSide));
  profilePictureImageView_->setCircle(true);
  // The same placeholder serves while a picture loads and when loading fails.
  profilePictureImageView_->setDefaultImage(sb_ImageNamed(SBUserViewModel::defaultPictureName));
  profilePictureImageView_->setFailureImage(sb_ImageNamed(SBUserViewModel::defaultPictureName));
  profilePictureImageView_->setIsAccessibilityElement(true);
  profilePictureImageView_->setAccessibilityLabel(sbProfileText("Profile Image"));
  addSubview(profilePictureImageView_);
  usernameLabel_ = std::make_shared<Label>();
  addSubview(usernameLabel_);
  // The count labels get a function rather than a pointer, so they find the current view model
  // after a change, or null when there is none.
  countLabels_ = std::make_unique<SBProfileCountLabels>(*this, [this] { return viewModel_.get(); });
  actionButton_ = std::make_shared<Button>();
  actionButton_->titleLabel().setFont(boldSBFeedFontWithSize(14));
  actionButton_->layer().setCornerRadius(4);
  actionButton_->setClipsToBounds(true);
  addSubview(actionButton_);
}

// Builds every row once, whatever the profile holds. Later code only fills, hides and moves them,
// so the members made here are never null after construction.
void SBProfileInfoHeaderView::buildRows() {
  instrumentView_ = whiteRow();
  instrumentLabel_ = rowTitle(sbProfileText("Instruments:"), boldSBFeedFontWithSize(12));
  instrumentLabel_->setAdjustsFontSizeToFitWidth(true);
  instrumentLabel_->setMinimumScaleFactor(10.0 / 12);
  instrumentCollectionView_ =
      iconRow({SBProfileInfoHeaderInstrumentCell::side, SBProfileInfoHeaderInstrumentCell::side}, 4);
  instrumentCollectionView_->registerCellClass(
      SBProfileInfoHeaderInstrumentCell::reuseIdentifier(),
      [](const QString& identifier) { return std::make_shared<SBProfileInfoHeaderInstrumentCell>(identifier); });
  addInstrumentButton_ = promptButton("What do you play?");
  addInstrumentButton_->addAction(
      TouchUpInside, [this](Control&) { didSelectEditProfileForMode(SBProfileEditShortcut::instruments); });
  // The list's type is spelled out because the three pointers have different types and could not
  // be deduced as one.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{instrumentLabel_, instrumentCollectionView_,
                                                                       addInstrumentButton_}) {
    instrumentView_->addSubview(view);
  }

  aboutArtistView_ = whiteRow();
  aboutArtistLabel_ = rowTitle(withColon("Bio"), boldSBFeedFontWithSize(12));
  bioLabel_ = std::make_shared<Label>();
  // Zero lifts the line limit, so the bio wraps over as many lines as bioHeightInFrame measured.
  bioLabel_->setNumberOfLines(0);
  addDescriptionButton_ = promptButton("Enter something about yourself");
  addDescriptionButton_->addAction(TouchUpInside,
                                   [this](Control&) { didSelectEditProfileForMode(SBProfileEditShortcut::bio); });
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{aboutArtistLabel_, bioLabel_, addDescriptionButton_}) {
    aboutArtistView_->addSubview(view);
  }

  additionalInfoView_ = whiteRow();
  watchMeOnLabel_ = rowTitle(withColon("Watch me on"), boldSBFeedFontWithSize(12));
  // The width of 100 is the least that sizeForItem returns; longer titles get wider items.
  linkedServiceCollectionView_ = iconRow({100, linkItemHeight}, 8);
  linkedServiceCollectionView_->registerCellClass(
      SBProfileInforHeaderListenCell::reuseIdentifier(),
      [](const QString& identifier) { return std::make_shared<SBProfileInforHeaderListenCell>(identifier); });
  additionalInfoView_->addSubview(watchMeOnLabel_);
  additionalInfoView_->addSubview(linkedServiceCollectionView_);

  playListHeaderView_ = whiteRow();
  playlistLabel_ = rowTitle(withColon("My Playlist"), boldSBFeedFontWithSize(12));
  listenButton_ = std::make_shared<Button>();
  listenButton_->setBackgroundColor(sbFeedRedColor());
  listenButton_->setTitle(sbProfileText("Listen Now"));
  listenButton_->setTitleColor(Qt::white);
  QColor pressed = sbFeedLightTextColor();
  pressed.setAlphaF(0.7);
  listenButton_->setTitleColor(pressed, StateHighlighted);
  listenButton_->titleLabel().setFont(boldSBFeedFontWithSize(12));
  listenButton_->layer().setCornerRadius(4);
  listenButton_->addAction(TouchUpInside, [this](Control&) { didSelectListenButton(); });
  playListHeaderView_->addSubview(playlistLabel_);
  playListHeaderView_->addSubview(listenButton_);

  videosHeaderView_ = whiteRow();
  videosLabel_ = rowTitle(sbProfileText("Videos:"), boldSBFeedFontWithSize(12));
  videosHeaderView_->addSubview(videosLabel_);
  // The loop runs over the addresses of the two members so that it can assign them. Both buttons
  // share one action, which tells them apart by the sender.
  for (auto* button : {&allOptionButton_, &collabOptionButton_}) {
    *button = std::make_shared<Button>();
    (*button)->titleLabel().setAdjustsFontSizeToFitWidth(true);
    (*button)->titleLabel().setMinimumScaleFactor(10.0 / 14);
    (*button)->setTitleColor(sbFeedLightTextColor());
    (*button)->setTitleColor(sbFeedBlueColor(), StateSelected);
    (*button)->addAction(TouchUpInside, [this](Control& sender) { postViewModeChanged(static_cast<Button&>(sender)); });
    videosHeaderView_->addSubview(*button);
  }
  allOptionButton_->titleLabel().setFont(boldSBFeedFontWithSize(14));
  // The first tab starts selected, before any tap has chosen a mode.
  allOptionButton_->setSelected(true);
  collabOptionButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));

  // Set only after both collection views exist. The data source methods tell the two apart by
  // address and treat whatever is not the instruments row as the links row.
  for (const auto& row : {instrumentCollectionView_, linkedServiceCollectionView_}) {
    row->setDataSource(this);
    row->setDelegate(this);
  }
  for (const auto& row :
       {instrumentView_, aboutArtistView_, additionalInfoView_, playListHeaderView_, videosHeaderView_}) {
    addSubview(row);
  }
}

QVariant SBProfileInfoHeaderView::viewModel() const {
  // Stored as the base pointer type because setViewModel and heightInFrame ask the variant for
  // exactly that type; the derived pointer type would not match.
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBProfileInfoHeaderView::setViewModel(const QVariant& viewModel) {
  // A variant with another kind of view model casts to null and so counts as no profile.
  setProfileViewModel(
      std::dynamic_pointer_cast<SBProfileViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>()));
}

void SBProfileInfoHeaderView::setProfileViewModel(std::shared_ptr<SBProfileViewModel> viewModel) {
  aboutArtistViewHeight_ = emptyBioHeight;
  aboutArtistViewTop_ = additionalInfoViewTop_ = myPlaylistViewTop_ = videosViewTop_ = 1;
  if (viewModel == viewModel_) return;
  viewModel_ = std::move(viewModel);
  // Drops the subscriptions made for the previous model, so the list only holds those of the
  // current one.
  bindings_.clear();
  // The redirect flag belongs to the old profile; showLinkedServices works it out anew.
  hadYTRedirectLink_ = false;
  if (!viewModel_) return;
  countLabels_->showWaiting();
  // What is known now shows at once: the grid makes a new header at each layout.
  showTexts();
  showLinkedServices();
  showTabTitles();
  // Without deliverOn, a styling sent at the moment of subscribing dresses the button in this same
  // pass. One value is enough, because bind subscribes again for the later ones.
  viewModel_->actionButtonType().take(1).subscribeNext(
      [this](const QVariant& styling) { restyleActionButton(styling); });
  // Called directly, not queued, so the rows stand in place before this method returns. It must
  // follow showLinkedServices, which sets the redirect flag it reads.
  handleProfileDisplay();
  bind();
}

// Keeps the header in step with the model. Values are delivered on the main scheduler, since the
// handlers touch views.
void SBProfileInfoHeaderView::bind() {
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(viewModel_->profileSignal().deliverOn(main).subscribeNext([this](const QVariant&) {
    showTexts();
    showLinkedServices();
    // The instruments row reads the model's array directly, so it has to be told to ask again;
    // showLinkedServices reloads the other row itself.
    instrumentCollectionView_->reloadData();
    queueRelayout();
  }));
  bindings_.emplace_back(viewModel_->actionButtonType().deliverOn(main).subscribeNext(
      [this](const QVariant& styling) { restyleActionButton(styling); }));
  bindings_.emplace_back(viewModel_->feedPostsViewModelsSignal().deliverOn(main).subscribeNext(
      [this](const QVariant&) { showTabTitles(); }));
}

bool SBProfileInfoHeaderView::ownTab() const { return viewModel_ && viewModel_->isProfilePageDisplay(); }

// Without an installed opener a tapped prompt would do nothing, so being the own tab is not
// enough.
bool SBProfileInfoHeaderView::promptsShown() const { return ownTab() && SBProfileEditShortcut::isInstalled(); }

void SBProfileInfoHeaderView::showTexts() {
  usernameLabel_->setAttributedText(viewModel_->username());
  countLabels_->show(*viewModel_);
  const AttributedString bio = viewModel_->about();
  bio.isEmpty() ? bioLabel_->setText({}) : bioLabel_->setAttributedText(bio);
  // The prompt lies over the place of the bio text, so only one of them may be visible. Alpha does
  // this within the row, while handleProfileDisplay hides the row as a whole.
  addDescriptionButton_->setAlpha(promptsShown() && bio.isEmpty() ? 1 : 0);
  const bool noInstruments = viewModel_->instrumentArray().isEmpty();
  instrumentCollectionView_->setAlpha(hideMusicOptions(*viewModel_) || noInstruments ? 0 : 1);
  // This does not ask about hidden music options: in that case handleProfileDisplay hides the
  // whole row, the prompt with it.
  addInstrumentButton_->setAlpha(promptsShown() && noInstruments ? 1 : 0);
  // The profile's picture may come with the fetch; a profile without one shows the placeholder.
  const QUrl picture = viewModel_->userViewModel()->profilePictureURL();
  if (picture.isEmpty()) {
    profilePictureImageView_->displayImageView().setImage(
        sb_ImageNamed(SBUserViewModel::defaultPictureName).uprightBitmap());
  } else {
    profilePictureImageView_->loadImageAtURL(picture);
  }
}

void SBProfileInfoHeaderView::showLinkedServices() {
  const auto filtered = SBLinkedServices::filter(viewModel_->linkedServiceArray());
  // The filtered list is kept because counting, filling, measuring and tapping all index into it;
  // the model's own array may hold entries the filter leaves out, which would shift the rows. It
  // is set before the reload so that the row asks against the new list.
  linkedServiceArray_ = filtered.shown;
  hadYTRedirectLink_ = filtered.hadRedirect;
  linkedServiceCollectionView_->reloadData();
}

// Runs for each styling the model sends, on a button that keeps its earlier state, so every
// property is set again, including those that become empty.
void SBProfileInfoHeaderView::restyleActionButton(const QVariant& value) {
  const auto styling = value.value<SBProfileActionButtonStyling>();
  using Kind = SBProfileActionButtonStyling::Kind;
  const Kind kind = styling.kind();
  QColor pressedWhite(Qt::white);
  pressedWhite.setAlphaF(0.7);
  QColor pressedDark = sbFeedDarkBackgroundColor();
  pressedDark.setAlphaF(0.75);
  // The follow state uses its own picture here, whatever image the styling names.
  const QString image = kind == Kind::follow ? QStringLiteral("FeedFollowAddLight.png") : styling.image;
  actionButton_->setImage(sb_ImageNamed(image).uprightBitmap());
  // A styling without a selected image sets a null one, which removes the picture left by an
  // earlier styling.
  actionButton_->setImage(
      styling.imageSelected.isEmpty() ? QImage() : sb_ImageNamed(styling.imageSelected).uprightBitmap(), StateSelected);
  actionButton_->setBackgroundColor(kind == Kind::follow      ? sbFeedBlueColor()
                                    : kind == Kind::following ? sbFeedGreenColor()
                                                              : QColor(Qt::white));
  // Every kind other than follow and following takes the last branch, here and for the background.
  actionButton_->setTitle(sbProfileText(kind == Kind::follow      ? "Follow"
                                        : kind == Kind::following ? "Following"
                                                                  : "Settings"));
  actionButton_->setTitleColor(kind == Kind::settings ? QColor(137, 137, 137) : QColor(Qt::white));
  actionButton_->setTitleColor(kind == Kind::settings ? pressedDark : pressedWhite, StateHighlighted);
  // Old actions must go first: with two stylings received, a tap would otherwise run two commands.
  actionButton_->removeAllActions();
  if (styling.actionCommand) {
    // The command is copied into the action, because styling is gone when this method returns.
    actionButton_->addAction(TouchUpInside, [command = *styling.actionCommand](Control&) { command.execute(); });
  }
  queueRelayout();
}

void SBProfileInfoHeaderView::showTabTitles() {
  const auto& tabs = viewModel_->feedPostsViewModels();
  // Both tabs are read by index, so with fewer than two the titles stay as they are.
  if (tabs.size() < 2) return;
  allOptionButton_->setTitle(tabs[0]->title());
  collabOptionButton_->setTitle(tabs[1]->title());
}

// Gathers several changes into one layout pass: while the flag is set, further requests add
// nothing. A profile and a styling that arrive before the scheduled work runs cost a single pass.
void SBProfileInfoHeaderView::queueRelayout() {
  if (relayoutQueued_) return;
  relayoutQueued_ = true;
  // The work holds the header weakly, so a header dropped before its turn is skipped and not kept
  // alive.
  SBModelSchedulers::main()->schedule([weak = weak_from_this()] {
    if (const auto self = std::static_pointer_cast<SBProfileInfoHeaderView>(weak.lock())) {
      // Cleared before the pass, so that a request raised during it is queued and not lost.
      self->relayoutQueued_ = false;
      self->handleProfileDisplay();
    }
  });
}

// Walks down the rows and gives each its top, counted from the end of the top block. Take
// instruments, a bio measured at 69, links and a playlist: the bio starts at 50 and is 101 high,
// links start at 152, the playlist at 231 and the videos at 276.
void SBProfileInfoHeaderView::handleProfileDisplay() {
  if (!viewModel_) return;
  // Until the profile is fetched its host gives the header the top block alone, so no
  // row is placed: one drawn below would lie under what the host puts there.
  const bool fetched = viewModel_->fetchedProfile();
  const bool own = fetched && ownTab();
  const bool hasInstruments = fetched && !viewModel_->instrumentArray().isEmpty();
  const bool hasBio = fetched && !viewModel_->about().isEmpty();
  // When a redirect link was found the bio is not shown: its text is emptied here, after showTexts
  // has filled it, and its title is no longer spoken.
  if (hadYTRedirectLink_) {
    aboutArtistViewHeight_ = emptyBioHeight;
    bioLabel_->setText({});
    aboutArtistLabel_->setIsAccessibilityElement(false);
  } else {
    // The 32 points on top of the text hold the title and margins; layoutSubviews takes the same
    // 32 off again for the label's height.
    aboutArtistViewHeight_ = hasBio ? bioHeightInFrame(frame(), *viewModel_) + 32 : emptyBioHeight;
    aboutArtistLabel_->setIsAccessibilityElement(hasBio);
  }
  // With an instruments row the bio starts at 50: one point of line, 48 of row and one more line.
  // Without it the bio moves up to 1.
  aboutArtistViewTop_ = !hideMusicOptions(*viewModel_) && (hasInstruments || own) ? 50 : 1;
  instrumentLabel_->setIsAccessibilityElement(hasInstruments);
  // Starts level with the bio and moves down only if the bio row takes room. That the two stay
  // equal is what later marks the bio row as hidden.
  additionalInfoViewTop_ = aboutArtistViewTop_;
  if (hasBio && !hadYTRedirectLink_) {
    additionalInfoViewTop_ += aboutArtistViewHeight_ + 1;
  } else if (!hasBio && own) {
    additionalInfoViewTop_ += 81;
  }
  const bool links = fetched && SBLinkedServices::showsLinks(viewModel_->linkedServiceArray());
  // The own tab keeps the links row even without links, since the prompts for them go there.
  double bottom = links || own ? additionalInfoViewTop_ + 79 : additionalInfoViewTop_ + 1;
  watchMeOnLabel_->setIsAccessibilityElement(links);
  const bool playlist = fetched && showsPlaylistRow(*viewModel_);
  if (playlist) {
    // Set only when the row is shown; otherwise the old top stays, which does no harm because the
    // row is hidden.
    myPlaylistViewTop_ = bottom;
    bottom += 45;
  }
  videosViewTop_ = bottom;
  // A row whose room is not counted is not shown.
  instrumentView_->setHidden(aboutArtistViewTop_ < 50);
  // An exact comparison of doubles works here, because one value is a plain copy of the other
  // unless something was added.
  aboutArtistView_->setHidden(additionalInfoViewTop_ == aboutArtistViewTop_);
  additionalInfoView_->setHidden(!(links || own));
  playListHeaderView_->setHidden(!playlist);
  videosHeaderView_->setHidden(!fetched);
  setNeedsLayout();
  // Lays out now and not at the next pass, so the new offsets and hidden flags take effect
  // together.
  layoutIfNeeded();
}

// Only places frames from the stored offsets; it decides nothing about which rows show. Widths are
// held at zero or more where a narrow header would make them negative.
void SBProfileInfoHeaderView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  profilePictureImageView_->setFrame({16, 16, headerPictureSide, headerPictureSide});
  // The text column starts at 16 + 80 + 12 = 108. In a header 320 wide that leaves 200 points,
  // with 12 free on the right.
  const double left = 16 + headerPictureSide + headerMargin;
  const double right = std::max(0.0, width - left - headerMargin);
  usernameLabel_->setFrame({left, 14, right, 22});
  countLabels_->layout(left, 40, right);
  actionButton_->setFrame({left, 78, right, 26});

  const double anchor = topBlockHeight;
  instrumentView_->setFrame({0, anchor + 1, width, instrumentRowHeight});
  instrumentLabel_->setFrame({headerMargin, 0, 84, instrumentRowHeight});
  instrumentCollectionView_->setFrame({100, 6, std::max(0.0, width - 112), SBProfileInfoHeaderInstrumentCell::side});
  // The prompt shares its left edge with the icons but is at most 200 wide: at a width of 320
  // there is room for 208, and it takes 200.
  addInstrumentButton_->setFrame({100, 8, std::min(200.0, std::max(0.0, width - 112)), 32});

  aboutArtistView_->setFrame({0, anchor + aboutArtistViewTop_, width, aboutArtistViewHeight_});
  aboutArtistLabel_->setFrame({headerMargin, 8, width - 2 * headerMargin, 16});
  // The 32 taken from the width matches the measuring width in bioHeightInFrame.
  bioLabel_->setFrame({16, 28, std::max(0.0, width - 32), std::max(0.0, aboutArtistViewHeight_ - 32)});
  addDescriptionButton_->setFrame({headerMargin, 28, std::max(0.0, width - 2 * headerMargin), 36});

  additionalInfoView_->setFrame({0, anchor + additionalInfoViewTop_, width, linksRowHeight});
  watchMeOnLabel_->setFrame({headerMargin, 6, width - 2 * headerMargin, 16});
  linkedServiceCollectionView_->setFrame({headerMargin, 28, std::max(0.0, width - 2 * headerMargin), linkItemHeight});

  playListHeaderView_->setFrame({0, anchor + myPlaylistViewTop_, width, rowHeight});
  playlistLabel_->setFrame({headerMargin, 0, 140, rowHeight});
  listenButton_->setFrame({width - 112, 8, 100, 28});

  videosHeaderView_->setFrame({0, anchor + videosViewTop_, width, rowHeight});
  videosLabel_->setFrame({headerMargin, 0, 80, rowHeight});
  // The tabs are placed from the right edge: at a width of 320 the first covers 108 to 208 and the
  // second 212 to 308.
  allOptionButton_->setFrame({width - 212, 7, 100, 30});
  collabOptionButton_->setFrame({width - 108, 7, 96, 30});
}

// The count decides what the other methods may index. The links row has either real services, the
// two prompts, or nothing, and the prompts come only when the filtered list is empty.
int SBProfileInfoHeaderView::numberOfItems(CollectionView& collectionView, int) {
  if (!viewModel_) return 0;
  if (&collectionView == instrumentCollectionView_.get()) {
    return hideMusicOptions(*viewModel_) ? 0 : int(viewModel_->instrumentArray().size());
  }
  if (linkedServiceArray_.isEmpty() && promptsShown()) return int(std::size(linkPrompts));
  return int(linkedServiceArray_.size());
}

std::shared_ptr<CollectionViewCell> SBProfileInfoHeaderView::cellForItem(CollectionView& collectionView,
                                                                         const IndexPath& indexPath) {
  if (&collectionView == instrumentCollectionView_.get()) {
    auto cell = std::static_pointer_cast<SBProfileInfoHeaderInstrumentCell>(
        collectionView.dequeueReusableCell(SBProfileInfoHeaderInstrumentCell::reuseIdentifier()));
    // Read from the model at this moment, so the array may be shorter than when it was counted;
    // value() then gives an empty entry where at() would fail.
    cell->showInstrument(viewModel_->instrumentArray().value(indexPath.row));
    return cell;
  }
  auto cell = std::static_pointer_cast<SBProfileInforHeaderListenCell>(
      collectionView.dequeueReusableCell(SBProfileInforHeaderListenCell::reuseIdentifier()));
  // numberOfItems offers items for an empty list only when prompts are shown, so an empty list
  // here means the row is an index into linkPrompts.
  if (linkedServiceArray_.isEmpty()) {
    const Prompt& prompt = linkPrompts[indexPath.row];
    cell->show(sbProfileText(prompt.title), QStringLiteral("FeedFollowAdd.png"), true);
    cell->setAccessibilityHint(sbProfileText(prompt.hint));
    return cell;
  }
  const QXKService& service = *linkedServiceArray_.at(indexPath.row);
  const bool youTube = service.name == SBLinkedServices::youTube;
  cell->show(serviceTitle(service),
             youTube ? QStringLiteral("FeedShareYouTube.png") : QStringLiteral("FeedShareInstagram.png"), false);
  return cell;
}

QSizeF SBProfileInfoHeaderView::sizeForItem(CollectionView& collectionView, const IndexPath& indexPath) {
  if (&collectionView == instrumentCollectionView_.get()) {
    return {SBProfileInfoHeaderInstrumentCell::side, SBProfileInfoHeaderInstrumentCell::side};
  }
  // Must choose between prompt and service just as cellForItem does, or an item would be measured
  // by another title than the one it shows.
  const QString title = linkedServiceArray_.isEmpty() ? sbProfileText(linkPrompts[indexPath.row].title)
                                                      : serviceTitle(*linkedServiceArray_.at(indexPath.row));
  const QFontMetricsF metrics(mediumSBFeedFontWithSize(12).qfont());
  const double textWidth = std::min(120.0, metrics.horizontalAdvance(title));
  // Sixty points go to what surrounds the title. A text of 30 gives 90 and is raised to 100, one
  // of 50.3 gives 111, and one of 200 counts as 120 and gives 180.
  return {std::max(100.0, std::ceil(textWidth + 60)), linkItemHeight};
}

void SBProfileInfoHeaderView::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  // Instruments do not react to taps.
  if (&collectionView != linkedServiceCollectionView_.get() || !viewModel_) return;
  openLinkedService(indexPath.row);
}

// An empty list means a prompt was tapped, which leads to the editor; otherwise the tap is
// recorded and the service opened.
void SBProfileInfoHeaderView::openLinkedService(int item) {
  if (linkedServiceArray_.isEmpty()) {
    if (item < int(std::size(linkPrompts))) didSelectEditProfileForMode(linkPrompts[item].mode);
    return;
  }
  const QXKService& service = *linkedServiceArray_.at(item);
  QXAAnalytics::trackEvent(
      QStringLiteral("[SB]Viewed User Social Service"),
      QVariantMap{{QStringLiteral("ownerId"), viewModel_->profileModel()->userModel()->profileId()},
                  {QStringLiteral("Destination"), service.name}});
  SBLinkedServices::open(service);
}

// The prompts and empty link items end here. The controller on top of the current level is handed
// to the shortcut, whose installed opener pushes the editor on that controller's navigation stack.
// If any step of the way is missing, nothing opens and no event is sent.
void SBProfileInfoHeaderView::didSelectEditProfileForMode(int mode) {
  if (!viewModel_ || !viewModel_->viewManager()) return;
  const auto level = viewModel_->viewManager()->currentTopController();
  ViewController* from = level ? level->topViewController() : nullptr;
  if (!from) return;
  SBProfileEditShortcut::open(*from, mode);
  QXAAnalytics::trackEvent(QStringLiteral("FEEDPROFILEEDIT"));
}

void SBProfileInfoHeaderView::postViewModeChanged(Button& tapped) {
  if (!viewModel_) return;
  // The helper compares the tapped button with the two tabs; an empty result leaves the model's
  // mode alone.
  if (const auto mode = sbChoosePostMode(tapped, *allOptionButton_, *collabOptionButton_)) {
    viewModel_->changedToMode(*mode);
  }
}

// Puts this profile at the front of the last played list and then announces that its radio should
// be shown. A user who is not registered is sent to sign in instead, and the list stays untouched.
void SBProfileInfoHeaderView::didSelectListenButton() {
  if (!viewModel_) return;
  const auto& user = viewModel_->profileModel()->userModel();
  const auto& session = viewModel_->profileModel()->session();
  if (!session || !session->userIsRegisterd()) {
    viewModel_->signInPressed();
    return;
  }
  const QString profileId = user->profileId();
  // This is a copy to work on; nothing is saved until setLastPlayedPlayLists below.
  QVariantList lastPlayed = settingsOf(*viewModel_).lastPlayedPlayLists();
  const auto known = std::find_if(lastPlayed.begin(), lastPlayed.end(), [&](const QVariant& entry) {
    return entry.toMap().value(QStringLiteral("userProfileID")).toString() == profileId;
  });
  if (known != lastPlayed.end()) {
    // Copied before the erase, which makes the iterator invalid. With A, B, C stored, listening to
    // C gives C, A, B, so no profile is listed twice.
    const QVariant entry = *known;
    lastPlayed.erase(known);
    lastPlayed.prepend(entry);
  } else if (session->userAnalyticsSonbrixID() != profileId) {
    // What the profile has: a missing name or picture leaves its key out.
    QVariantMap descriptor{{QStringLiteral("userProfileID"), profileId}};
    if (!user->username().isEmpty()) descriptor.insert(QStringLiteral("userPlaylistName"), user->username());
    if (!user->profileImageUrl().isEmpty()) {
      descriptor.insert(QStringLiteral("userProfileURL"), user->profileImageUrl().toString());
    }
    // The last entry is the one played longest ago, as each play goes to the front. Removing it
    // first keeps a full list at its limit after the prepend.
    if (lastPlayed.size() >= lastPlayedLimit) lastPlayed.removeLast();
    lastPlayed.prepend(descriptor);
  }
  // Saved before the notification goes out, so that a receiver reading the settings already finds
  // this profile first.
  settingsOf(*viewModel_).setLastPlayedPlayLists(lastPlayed);
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Displayed Radio"),
                           QVariantMap{{QStringLiteral("Container"), QStringLiteral("UserProfile")}});
  platform::foundation::NotificationCenter::defaultCenter().post(
      {SBFeedViewController::displayPlayRadioNotification,
       this,
       QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_)),
       {}});
}
