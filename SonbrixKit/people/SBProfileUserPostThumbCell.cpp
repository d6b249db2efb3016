/*
 * Draws one post in a reusable grid cell: the constructor builds the views once, and setViewModel
 * fills them again for each post. Text, colours and likes are composed once at that moment, while
 * the privacy badge and the promotion mark follow a subscription that lasts until the next post is
 * set. The order inside setViewModel matters, because the spoken text is read partly from the like
 * label that showLikes fills. Positions depend on the cell's bounds alone and are worked out in
 * layoutSubviews.
 */
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double thumbTextMargin = 6;
constexpr double likeRowHeight = 18;
const QColor adCampaignRed(169, 0, 0);

// An empty name gives a view without a picture; the privacy badge starts that way and gets its
// picture from the post's status.
std::shared_ptr<ImageView> mark(const QString& picture, double side) {
  auto view = std::make_shared<ImageView>(picture.isEmpty() ? QImage() : sb_ImageNamed(picture).uprightBitmap());
  view->setFrame({0, 0, side, side});
  view->setBackgroundColor(Qt::transparent);
  view->setIsAccessibilityElement(false);
  return view;
}

// The colours of a post's text: white on the red of an ad campaign.
struct Palette {
  QColor background, highlight, music, caption, likes;
};
Palette paletteFor(bool adCampaign) {
  if (adCampaign) return {adCampaignRed, Qt::white, Qt::white, Qt::white, Qt::white};
  return {Qt::white, sbFeedBlueColor(), QColor(100, 100, 100), sbFeedLightTextColor(), sbFeedBlueColor()};
}
}  // namespace

SBProfileUserPostThumbCell::SBProfileUserPostThumbCell(const QString& identifier)
    : CollectionViewCell(identifier),
      itemImageView_(std::make_shared<SBFeedImageView>()),
      heartImageView_(mark(QStringLiteral("FeedLike.png"), 14)),
      infoLabel_(std::make_shared<Label>()),
      likeLabel_(std::make_shared<Label>()),
      privacyImageView_(mark({}, 28)),
      typeImageView_(mark(QStringLiteral("FeedItemPlay.png"), 25)),
      promotedPostImageView_(mark(QStringLiteral("FeedPromotePost.png"), 16)) {
  contentView().setBackgroundColor(Qt::white);
  // The cell is one accessibility element and its pictures and labels are taken out, so a post is
  // read as the single text from accessibilityText.
  setIsAccessibilityElement(true);
  itemImageView_->displayImageView().setContentMode(ContentMode::ScaleAspectFill);
  itemImageView_->setClipsToBounds(true);
  itemImageView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  // A starting size for the thumbnail, which setOptimalImageSize replaces.
  itemImageView_->setOptimalSize({320, 320});
  itemImageView_->setIsAccessibilityElement(false);
  itemImageView_->displayImageView().setIsAccessibilityElement(false);
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setIsAccessibilityElement(false);
  likeLabel_->setFont(boldSBFeedFontWithSize(12));
  likeLabel_->setTextColor(sbFeedBlueColor());
  likeLabel_->setIsAccessibilityElement(false);
  typeImageView_->setAlpha(0.8);
  promotedPostImageView_->setHidden(true);
  privacyImageView_->setHidden(true);
  // Later subviews lie over earlier ones, so the thumbnail goes in first and its marks after it.
  for (const auto& view :
       std::initializer_list<std::shared_ptr<View>>{itemImageView_, infoLabel_, heartImageView_, likeLabel_,
                                                    typeImageView_, privacyImageView_, promotedPostImageView_}) {
    contentView().addSubview(view);
  }
}

QVariant SBProfileUserPostThumbCell::viewModel() const {
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

// A value that holds no feed post fails the cast and leaves the cell without a view model.
void SBProfileUserPostThumbCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  // Emptied here because showLikes sets the text only for a post with likes; a reused cell would
  // otherwise keep the last post's count.
  likeLabel_->setText({});
  // Ends the previous post's subscription before the early return, since its callback reads
  // viewModel_, which may now be null.
  statusBinding_ = {};
  if (!viewModel_) return;
  itemImageView_->loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  typeImageView_->setHidden(!viewModel_->video());
  // The callback captures this cell bare. The binding is the last member declared and so the first
  // destroyed, which ends the subscription before the image views it writes to are gone.
  statusBinding_ =
      viewModel_->imageForPostStatus().deliverOn(SBModelSchedulers::main()).subscribeNext([this](const QVariant& name) {
        promotedPostImageView_->setHidden(!viewModel_->isPromotedPost());
        const QString picture = name.toString();
        privacyImageView_->setHidden(picture.isEmpty());
        if (!picture.isEmpty()) privacyImageView_->setImage(sb_ImageNamed(picture).uprightBitmap());
      });
  composeText();
  showLikes();
  setAccessibilityLabel(accessibilityText());
  trackAdCampaignImpression();
}

// Joins promoter, song and caption with separators that depend on which parts exist. A promoted
// post by "owner" with the track "Song" by "Band" and the caption "Hi" reads "owner: Song, Band,
// Hi"; without music it reads "owner: Hi"; an ordinary post with only a caption reads "Hi". Needs
// a view model, as do the other helpers that setViewModel calls.
void SBProfileUserPostThumbCell::composeText() {
  const Palette colours = paletteFor(viewModel_->hasAdCampaign());
  contentView().setBackgroundColor(colours.background);
  likeLabel_->setTextColor(colours.likes);
  const Font bold = boldSBFeedFontWithSize(11);
  const QString owner = viewModel_->postModel()->mediaPost()->username();
  const QString caption = viewModel_->postModel()->mediaPost()->legacyDescriptions;
  const bool promotedByName = viewModel_->isPromotedPost() && !owner.isEmpty();
  AttributedString composed;
  if (promotedByName) composed.append(owner, bold, colours.highlight);
  if (viewModel_->hasMusic()) {
    if (viewModel_->isPromotedPost()) composed.append(QStringLiteral(": "), bold, colours.highlight);
    composed.append(viewModel_->trackName() + QStringLiteral(", ") + viewModel_->artistName(), bold, colours.music);
  }
  if (!caption.isEmpty()) {
    if (viewModel_->hasMusic()) {
      composed.append(QStringLiteral(", "), bold, colours.music);
    } else if (viewModel_->isPromotedPost()) {
      composed.append(QStringLiteral(": "), bold, colours.highlight);
    }
    composed.append(caption, mediumSBFeedFontWithSize(11), colours.caption);
  }
  infoLabel_->setAttributedText(composed);
}

// The heart and the count lie in the same corner and are swapped by alpha, which accessibilityText
// tests later. A count not sent is treated as 0 and shows the heart.
void SBProfileUserPostThumbCell::showLikes() {
  const bool liked = viewModel_->postModel()->mediaPost()->likesCount().value_or(0) > 0;
  likeLabel_->setAlpha(liked ? 1 : 0);
  heartImageView_->setAlpha(liked ? 0 : 1);
  if (liked) likeLabel_->setText(viewModel_->likesString().string());
}

// Each piece gets a comma after it, the last one too, so an ordinary post with the caption "Hi"
// and no likes gives "Post,Caption,Hi," in English.
QString SBProfileUserPostThumbCell::accessibilityText() const {
  QStringList pieces;
  const QString owner = viewModel_->postModel()->mediaPost()->username();
  const QString caption = viewModel_->postModel()->mediaPost()->legacyDescriptions;
  if (viewModel_->isPrivatePost()) pieces << sbProfileText("Private Post");
  if (viewModel_->isPromotedPost() && !owner.isEmpty()) {
    pieces << sbProfileText("Promoted") << sbProfileText("Post by") << owner;
  } else if (!viewModel_->isPromotedPost() && !viewModel_->isPrivatePost()) {
    pieces << sbProfileText("Post");
  }
  if (viewModel_->hasMusic()) {
    pieces << sbProfileText("Song played");
    for (const QString& part : {viewModel_->trackName(), viewModel_->artistName()})
      if (!part.isEmpty()) pieces << part;
  }
  if (!caption.isEmpty()) pieces << sbProfileText("Caption") << caption;
  // Valid only after showLikes has run for the same post.
  if (likeLabel_->alpha() > 0 && !likeLabel_->text().isEmpty()) pieces << likeLabel_->text();
  QString spoken;
  for (const QString& piece : pieces) spoken += piece + QStringLiteral(",");
  return spoken;
}

// A campaign without an id is drawn in red but not counted.
void SBProfileUserPostThumbCell::trackAdCampaignImpression() {
  if (!viewModel_->hasAdCampaign() || viewModel_->adCampaignID().isEmpty()) return;
  QXAAnalytics::trackEvent(QStringLiteral("[SB]AdCampaign Impression"), viewModel_->adCampaignProperties());
}

void SBProfileUserPostThumbCell::setOptimalImageSize(QSizeF pixels) { itemImageView_->setOptimalSize(pixels); }

// The touched point plays no part: the whole cell has one preview, and none before a post is set.
std::shared_ptr<ViewController> SBProfileUserPostThumbCell::previewInLocation(const QPointF&) {
  return viewModel_ ? viewModel_->preview() : nullptr;
}

void SBProfileUserPostThumbCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  setAlpha(highlighted ? 0.5 : 1);
}

void SBProfileUserPostThumbCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  // A cell of 150 x 210 leaves 210 - 60 = 150, a square thumbnail. A cell lower than the caption
  // band gets a height of 0, not a negative one.
  const double side = std::max(0.0, bounds.height() - captionHeight);
  itemImageView_->setFrame({0, 0, bounds.width(), side});
  const double textWidth = std::max(0.0, bounds.width() - 2 * thumbTextMargin);
  // The text is 60 - 18 - 4 = 38 points high and starts 2 below the thumbnail, so it ends at side
  // + 40, exactly where the like label begins.
  infoLabel_->setFrame({thumbTextMargin, side + 2, textWidth, captionHeight - likeRowHeight - 4});
  heartImageView_->setFrame({thumbTextMargin, bounds.height() - likeRowHeight, 14, 14});
  likeLabel_->setFrame({thumbTextMargin, bounds.height() - likeRowHeight - 2, textWidth, likeRowHeight});
  typeImageView_->setCenter({bounds.width() - 18, 18});
  promotedPostImageView_->setCenter({bounds.width() - 16, bounds.height() - 12});
  // Half of the 28-point badge is 14, so a centre 20 points in leaves 6 points to the thumbnail's
  // left and lower edges.
  privacyImageView_->setCenter({20, side - 20});
}
