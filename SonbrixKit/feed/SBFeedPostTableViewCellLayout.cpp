// Where the post row's parts sit, on a phone (stacked) and on a tablet (media on the
// left, owner, actions and caption in a column on the right).
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"

#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"
#include "SonbrixKit/feed/SBFeedComments.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace metrics = SBFeedPostCellMetrics;

namespace {
constexpr double headerHeight = 56;
// On a phone the row takes this height only while the music view is visible. layoutRecord centres
// the record at 23, half of it.
constexpr double musicRowShown = 46;
constexpr double actionBarHeight = 42;
constexpr double countsHeight = 21;
constexpr double inset = 8;
constexpr double viewMoreRow = SBFeedPostTableViewCell::viewMoreRowHeight;
// Where the comment text starts inside its row, which the view-more text lines up with.
constexpr double captionTextInset = 12;
// Must stay the exact opposite of campaignBarOut in the cell's actions, or the bar would peek in
// or stop short when it is moved out.
constexpr double campaignBar = 46;
constexpr double tabletMargin = 20;
constexpr double heartSide = 96;

// Places `views` side by side from `x`, each `side` wide and as high as `height`.
double row(const std::initializer_list<platform::ui::View*>& views, double x, double side, double height) {
  // Returns the x after the last view: four views of 44 from 0 sit at 0, 44, 88 and 132, and the
  // result is 176.
  for (auto* view : views) {
    view->setFrame(QRectF(x, 0, side, height));
    x += side;
  }
  return x;
}
}  // namespace

// Height of the caption at the given width, as measured by the comment cell itself. Without
// comments, without a caption row of the expected type, or with empty text it is 0, and the
// view-more line then moves up to where the caption would start.
double SBFeedPostTableViewCell::captionRowHeight(const SBFeedComments* comments, double width) {
  const auto caption = comments ? comments->captionRow() : nullptr;
  const auto* row = dynamic_cast<const SBFeedCommentRow*>(caption.get());
  if (!row || row->commentWithUser().isEmpty()) return 0;
  return SBFeedCommentTableViewCell::heightInFrame(QRectF(0, 0, width, 0),
                                                   QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(caption));
}

void SBFeedPostTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A row without a post keeps the frames it had.
  if (!viewModel_) return;
  const QRectF bounds = contentView().bounds();
  const double media = mediaSize(*viewModel_, bounds);
  if (platform::ui::DeviceScreen::main().padIdiom) {
    layoutTablet(bounds, media);
  } else {
    layoutPhone(bounds, media);
  }
  // Has to come last: the overlays are placed from the bounds that mediaView_ has just been given.
  layoutMediaOverlays();
}

// Stacks the parts from top to bottom, with y always at the top of the next one. Parts that may be
// missing, the promoted line and the music row, add to y only when present. The contents of each
// part are then placed in that part's own coordinates.
void SBFeedPostTableViewCell::layoutPhone(const QRectF& bounds, double media) {
  const double width = bounds.width();
  headerView_->setFrame(QRectF(0, 0, width, headerHeight));
  double y = headerHeight;
  if (viewModel_->isPromotedPost()) {
    promotedView_->setFrame(QRectF(0, y, width, metrics::promotedLineHeight));
    y += metrics::promotedLineHeight;
  }
  mediaView_->setFrame(QRectF(0, y, width, media));
  y += media;
  const bool music = !musicView_->isHidden();
  // A hidden music view gets its frame too, but adds nothing to y, so the action bar takes its
  // place.
  musicView_->setFrame(QRectF(0, y, width, musicRowShown));
  y += music ? musicRowShown : 0;
  actionView_->setFrame(QRectF(0, y, width, actionBarHeight));
  y += actionBarHeight;
  likesLabel_->setFrame(QRectF(inset, y, width / 2 - inset, countsHeight));
  collaboratorsLabel_->setFrame(QRectF(width / 2, y, width / 2 - inset, countsHeight));
  y += countsHeight;
  const double captionTop = y + inset;
  // Measured at the same width as the frame below; with different widths the text would wrap
  // differently and be cut off or leave a gap.
  const double captionText = captionRowHeight(viewModel_->comments(), width - 2 * inset);
  captionCell_->setFrame(QRectF(inset, captionTop, width - 2 * inset, captionText));
  viewMoreLabel_->setFrame(QRectF(inset + captionTextInset, captionTop + captionText, width - 2 * inset, viewMoreRow));

  backgroundProfileHeaderImageView_->setFrame(headerView_->bounds());
  profilePictureView_->setFrame(QRectF(10, 12, 32, 32));
  // A follow button that is not fully opaque counts as absent and the name takes its room. At a
  // width of 375 the name ends at 367 without the button and at 275 with it, 4 before the button's
  // left edge at 279.
  const double nameEnd = followButton_->alpha() < 1 ? width - inset : width - 100;
  followButton_->setFrame(QRectF(width - 96, 14, 86, 28));
  const bool collaborators = marqueeScrollLabel_->alpha() > 0;
  // Alone, the name sits at 18, which centres its 20 in the header of 56. With collaborators it
  // rises to 10 and ends at 30, where the marquee begins.
  usernameLabel_->setFrame(QRectF(50, collaborators ? 10 : 18, nameEnd - 50, 20));
  marqueeScrollLabel_->setFrame(QRectF(50, 30, nameEnd - 50, 16));
  promotedByLabel_->setFrame(QRectF(inset, 0, width - 2 * inset, metrics::promotedLineHeight));

  layoutRecord();
  artistLabel_->setFrame(QRectF(50, 5, width - 110, 18));
  songLabel_->setFrame(QRectF(50, 23, width - 110, 16));
  listenButton_->setFrame(QRectF(width - 50, 3, 40, 40));

  // Relies on subview order: the first child of the action bar is the thin line along its top, so
  // it must be added before the buttons.
  actionView_->subviews().front()->setFrame(QRectF(0, 0, width, 1));
  row({likeButton_.get(), commentButton_.get(), sharebutton_.get(), moreButton_.get()}, 0, 44, actionBarHeight);
  rightActionButton_->setFrame(QRectF(width - 90, 8, 80, 26));
}

// Media and column each take half of what the margins leave. At 768 wide the media runs from 20 to
// 384 and the column from 384 to 748, each 364 wide.
void SBFeedPostTableViewCell::layoutTablet(const QRectF& bounds, double media) {
  const double mediaWidth = (bounds.width() - 2 * tabletMargin) * 0.5;
  const double columnX = bounds.width() * 0.5;
  const double columnWidth = bounds.width() * 0.5 - tabletMargin;
  double y = tabletMargin;
  if (viewModel_->isPromotedPost()) {
    promotedView_->setFrame(QRectF(tabletMargin, y, mediaWidth, metrics::promotedLineHeight));
    promotedByLabel_->setFrame(promotedView_->bounds());
    // Moves the media and the header down together, so their tops stay level with or without the
    // promoted line.
    y += metrics::promotedLineHeight;
  }
  mediaView_->setFrame(QRectF(tabletMargin, y, mediaWidth, media));
  // Sits under the media in the left half, so unlike on a phone its visibility does not move
  // anything else.
  musicView_->setFrame(QRectF(tabletMargin, y + media, mediaWidth, musicRowShown));
  layoutRecord();
  artistLabel_->setFrame(QRectF(50, 5, mediaWidth - 100, 18));
  songLabel_->setFrame(QRectF(50, 23, mediaWidth - 100, 16));
  listenButton_->setFrame(QRectF(mediaWidth - 44, 3, 40, 40));

  headerView_->setFrame(QRectF(columnX, y, columnWidth, headerHeight));
  backgroundProfileHeaderImageView_->setFrame(headerView_->bounds());
  profilePictureView_->setFrame(QRectF(0, 12, 32, 32));
  followButton_->setFrame(QRectF(columnWidth - 86, 14, 86, 28));
  const double nameEnd = followButton_->alpha() < 1 ? columnWidth : columnWidth - 90;
  usernameLabel_->setFrame(QRectF(40, marqueeScrollLabel_->alpha() > 0 ? 10 : 18, nameEnd - 40, 20));
  marqueeScrollLabel_->setFrame(QRectF(40, 30, nameEnd - 40, 16));
  double columnY = y + headerHeight;
  actionView_->setFrame(QRectF(columnX, columnY, columnWidth, actionBarHeight));
  actionView_->subviews().front()->setFrame(QRectF(0, 0, columnWidth, 1));
  row({likeButton_.get(), commentButton_.get(), sharebutton_.get(), moreButton_.get()}, 0, 44, actionBarHeight);
  rightActionButton_->setFrame(QRectF(columnWidth - 80, 8, 80, 26));
  columnY += actionBarHeight;
  likesLabel_->setFrame(QRectF(columnX, columnY, columnWidth / 2, countsHeight));
  collaboratorsLabel_->setFrame(QRectF(columnX + columnWidth / 2, columnY, columnWidth / 2, countsHeight));
  columnY += countsHeight;
  // The column already keeps its outer margin, so the caption uses its full width instead of
  // losing an inset on both sides.
  const double captionText = captionRowHeight(viewModel_->comments(), columnWidth);
  captionCell_->setFrame(QRectF(columnX, columnY + inset, columnWidth, captionText));
  viewMoreLabel_->setFrame(QRectF(columnX + captionTextInset, columnY + inset + captionText, columnWidth, viewMoreRow));
}

void SBFeedPostTableViewCell::layoutRecord() {
  musicButton_->setFrame(QRectF(10, 7, 32, 32));
  // The discs are placed by centre, which keeps their own sizes; the button's frame has to be set
  // first.
  musicOuterCenterView_->setCenter(musicButton_->center());
  musicCenterView_->setCenter(musicButton_->center());
}

// Places all that lies on top of the media. It is separate from layoutSubviews so that
// handleShowAdCampaign can call it inside an animation and move the bar without laying out the
// whole row.
void SBFeedPostTableViewCell::layoutMediaOverlays() {
  const QRectF media = mediaView_->bounds();
  player_->setFrame(media);
  // The options end at 70, so 72 is enough without the related button; with it the contents reach
  // 112.
  const double shareHeight = viewRelatedButton_->alpha() > 0 ? 122 : 72;
  mediaOptionsView_->setFrame(QRectF(0, (media.height() - shareHeight) / 2, media.width(), shareHeight));
  shareOptionLabel_->setFrame(QRectF(0, 2, media.width(), 16));
  shareOptionLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  // Cells are 60 wide with gaps of 4, and the last gap is taken off: five cells make 316. In a
  // media width of 375 they start at 29.5; a strip that does not fit starts at 0.
  const double strip = static_cast<double>(shareOptionCells_.size()) * 64 - 4;
  double x = media.width() > strip ? (media.width() - strip) / 2 : 0;
  for (const auto& cell : shareOptionCells_) {
    cell->setFrame(QRectF(x, 20, 60, 50));
    x += 64;
  }
  viewRelatedButton_->setFrame(QRectF((media.width() - 200) / 2, 80, 200, 32));

  collaboratorsView_->setFrame(QRectF(0, 0, media.width(), actionCollabHeight_));
  collaboratorsTitle_->setFrame(QRectF(12, 8, media.width() - 60, 24));
  collabCloseButton_->setFrame(QRectF(media.width() - 44, 0, 44, 40));
  // Rows start below the title and the close button, which end at 32 and 40.
  double rowY = 40;
  for (const auto& collaborator : collaboratorRows_) {
    collaborator->setFrame(QRectF(0, rowY, media.width(), metrics::collaboratorRowHeight));
    rowY += metrics::collaboratorRowHeight;
  }
  // Pinned to the overlay's lower edge, so it follows actionCollabHeight_ and not the number of
  // rows.
  collabBottomFade_->setFrame(
      QRectF(0, actionCollabHeight_ - metrics::overlayFadeHeight, media.width(), metrics::overlayFadeHeight));

  // A media height of 300 puts the bar at 254 when the offset is 0, and at 300, just below the
  // edge, when it is -46.
  adCampaignView_->setFrame(QRectF(0, media.height() - campaignBar - adCampaignBottom_, media.width(), campaignBar));
  adCampaignImageView_->setFrame(QRectF(6, 6, 34, 34));
  adCampaignCaptionLabel_->setFrame(QRectF(46, 4, media.width() - 150, 38));
  learnMoreButton_->setFrame(QRectF(media.width() - 100, 9, 92, 28));
  likeLargeImageView_->setFrame(
      QRectF((media.width() - heartSide) / 2, (media.height() - heartSide) / 2, heartSide, heartSide));
}
