/*
 * Turns a post's view model into a grid tile and a spoken label. setViewModel keeps the view
 * model, starts the thumbnail and calls showTexts, which builds the visible line and the
 * accessibility text side by side from the same post, so a change to one usually belongs in the
 * other. Colours are set afresh for every post shown, because a reused tile can pass between
 * campaign and ordinary posts.
 */
#include "SonbrixKit/discover/SBFeaturedPostCell.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::AttributedString;
using platform::ui::ImageView;
using platform::ui::Label;

namespace {
// Together with likeHeight this makes 60, the height popularItemSize in
// SBFeaturedSearchViewController adds to a tile's width, which is what keeps the picture square.
// Change them together.
constexpr double infoHeight = 44;
constexpr double likeHeight = 16;

struct TileColours {
  QColor name;
  QColor music;
  QColor caption;
  QColor background;
  QColor likes;
};

TileColours coloursFor(bool adCampaign) {
  // Filled by position, and the fields share one type, so reordering TileColours would swap
  // colours without an error.
  if (adCampaign) return {Qt::white, Qt::white, Qt::white, QColor(169, 0, 0), Qt::white};
  return {sbFeedBlueColor(), QColor(100, 100, 100), sbFeedLightTextColor(), Qt::white, sbFeedBlueColor()};
}

QString spoken(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)) + ','; }
}  // namespace

SBFeaturedPostCell::SBFeaturedPostCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      itemImageView_(std::make_shared<ImageView>()),
      heartImageView_(std::make_shared<ImageView>()),
      typeImageView_(std::make_shared<ImageView>()),
      infoLabel_(std::make_shared<Label>()),
      likeLabel_(std::make_shared<Label>()),
      thumbnail_(*itemImageView_) {
  setBackgroundColor(Qt::white);
  itemImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  itemImageView_->setClipsToBounds(true);
  itemImageView_->setBackgroundColor(sbFeedDarkBackgroundColor());
  thumbnail_.setOptimalSize({320, 320});
  heartImageView_->setImage(sb_PNGImageNamed(QStringLiteral("FeedLike")).bitmap());
  heartImageView_->setContentMode(platform::ui::ContentMode::Center);
  typeImageView_->setImage(sbImageNamed(QStringLiteral("FeedItemPlay"), QStringLiteral("png")).bitmap());
  typeImageView_->setAlpha(0.8);
  typeImageView_->setBackgroundColor(Qt::transparent);
  infoLabel_->setNumberOfLines(0);
  likeLabel_->setFont(boldSBFeedFontWithSize(12));
  likeLabel_->setTextColor(sbFeedBlueColor());
  for (const auto& view : {std::static_pointer_cast<platform::ui::View>(itemImageView_),
                           std::static_pointer_cast<platform::ui::View>(typeImageView_),
                           std::static_pointer_cast<platform::ui::View>(heartImageView_),
                           std::static_pointer_cast<platform::ui::View>(likeLabel_),
                           std::static_pointer_cast<platform::ui::View>(infoLabel_)}) {
    contentView().addSubview(view);
  }
  setIsAccessibilityElement(true);
}

QVariant SBFeaturedPostCell::viewModel() const {
  // Stored as the base pointer type, which is the type setViewModel takes out of its QVariant.
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBFeaturedPostCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  // A variant of another type, or another kind of view model, ends up null here; showTexts
  // dereferences viewModel_ and must not run then.
  if (!viewModel_) return;
  typeImageView_->setHidden(!viewModel_->video());
  thumbnail_.loadImageAtURL(viewModel_->mediaViewModel() ? viewModel_->mediaViewModel()->thumbnailURL() : QUrl());
  showTexts();
}

// Author ann, track Sky, artist Bo and caption hi show as "ann: Sky, Bo, hi", and without music as
// "ann: hi". If the localized strings equal their keys, the first is spoken as "Post by,ann,Song
// played,Sky,Bo,Caption,hi," followed by the like text if there are likes. The post model and its
// media post must exist, as both are dereferenced.
void SBFeaturedPostCell::showTexts() {
  const auto& post = *viewModel_->postModel()->mediaPost();
  const TileColours colours = coloursFor(viewModel_->hasAdCampaign());
  setBackgroundColor(colours.background);
  likeLabel_->setTextColor(colours.likes);
  const auto bold = boldSBFeedFontWithSize(11);
  AttributedString info;
  QString accessible;
  const QString name = post.username();
  if (!name.isEmpty()) {
    info.append(name, bold, colours.name);
    accessible += spoken("Post by") + name + ',';
  }
  if (viewModel_->hasMusic()) {
    info.append(QStringLiteral(": "), bold, colours.name);
    info.append(viewModel_->trackName() + QStringLiteral(", ") + viewModel_->artistName(), bold, colours.music);
    accessible += spoken("Song played");
    if (!viewModel_->trackName().isEmpty()) accessible += viewModel_->trackName() + ',';
    if (!viewModel_->artistName().isEmpty()) accessible += viewModel_->artistName() + ',';
  }
  const QString caption = post.legacyDescriptions;
  if (!caption.isEmpty()) {
    if (viewModel_->hasMusic()) {
      info.append(QStringLiteral(", "), bold, colours.music);
    } else {
      info.append(QStringLiteral(": "), bold, colours.name);
    }
    info.append(caption, mediumSBFeedFontWithSize(11), colours.caption);
    accessible += spoken("Caption") + caption + ',';
  }
  // A missing count is taken as 0. The heart and the count share the row under the picture, so one
  // is made transparent as the other appears.
  const bool liked = post.likesCount().value_or(0) > 0;
  likeLabel_->setText(liked ? viewModel_->likesString().string() : QString());
  likeLabel_->setAlpha(liked ? 1 : 0);
  heartImageView_->setAlpha(liked ? 0 : 1);
  if (liked) accessible += likeLabel_->text() + ',';
  infoLabel_->setAttributedText(info);
  setAccessibilityLabel(accessible);
}

std::shared_ptr<platform::ui::ViewController> SBFeaturedPostCell::previewInLocation(const QPointF&) {
  return viewModel_ ? viewModel_->preview() : nullptr;
}

void SBFeaturedPostCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  setAlpha(highlighted ? 0.5 : 1);
}

void SBFeaturedPostCell::trackAdCampaignImpression() const {
  // Keeps no record of earlier reports: a second call sends a second event, so the caller decides
  // what counts as one impression.
  if (!viewModel_ || !viewModel_->hasAdCampaign() || viewModel_->adCampaignID().isEmpty()) return;
  QXAAnalytics::trackEvent(QStringLiteral("[SB]AdCampaign Impression"), viewModel_->adCampaignProperties());
}

void SBFeaturedPostCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // A tile 181 by 241 gives a 181-point square picture, the count at y 182 and the text from 197
  // to 239. The floor of 0 covers tiles lower than 60.
  const double pictureHeight = std::max(0.0, area.height() - infoHeight - likeHeight);
  itemImageView_->setFrame({0, 0, area.width(), pictureHeight});
  // Centres the badge 18 points in from the top and right edges.
  typeImageView_->setFrame({area.width() - 18 - badgeSide / 2, 18 - badgeSide / 2, badgeSide, badgeSide});
  heartImageView_->setFrame({4, pictureHeight + 2, 14, 14});
  likeLabel_->setFrame({6, pictureHeight + 1, area.width() - 12, likeHeight});
  infoLabel_->setFrame({6, pictureHeight + likeHeight, area.width() - 12, infoHeight - 2});
}
