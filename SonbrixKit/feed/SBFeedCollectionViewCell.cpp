/*
 * Shows a post as a thumbnail in a grid, with a play icon in the corner for videos. Setting the
 * view model drives the rest: it sizes and loads the picture, decides on the icon, counts an ad
 * impression and sets the spoken label. A screen without a post can set a bare thumbnail URL
 * instead.
 */
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"

namespace {
constexpr double playIconSide = 20;
}

// The picture fills the cell, cropped to its bounds, over a light grey background that is visible
// until an image covers it.
SBFeedCollectionViewCell::SBFeedCollectionViewCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      imageView_(std::make_shared<SBFeedImageView>()),
      videoImage_(std::make_shared<platform::ui::ImageView>(
          sbImageNamed(QStringLiteral("FeedItemPlay"), QStringLiteral("png")).uprightBitmap())) {
  contentView().setBackgroundColor(QColor(242, 242, 242));
  imageView_->displayImageView().setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  // Only the picture speaks, with the post's description.
  setIsAccessibilityElement(false);
  imageView_->setIsAccessibilityElement(false);
  videoImage_->setIsAccessibilityElement(false);
  imageView_->displayImageView().setIsAccessibilityElement(true);
  contentView().addSubview(imageView_);
  contentView().addSubview(videoImage_);
}

QVariant SBFeedCollectionViewCell::viewModel() const {
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

void SBFeedCollectionViewCell::setViewModel(const QVariant& viewModel) {
  // A view model of any other type becomes null here, and nothing below runs for it.
  viewModel_ = std::dynamic_pointer_cast<SBFeedPostViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  if (!viewModel_) return;
  // The layout must be current before the size is read, because a new cell's image view has no
  // frame until layoutSubviews() has run.
  layoutIfNeeded();
  // The image is requested at twice the view's size: a 110 by 110 view asks for 220 by 220. This
  // is set before loading starts.
  imageView_->setOptimalSize(imageView_->bounds().size() * 2);
  imageView_->loadImageAtURL(viewModel_->mediaViewModel()->thumbnailURL());
  // The icon needs both a video and a view model that allows the icon.
  videoImage_->setHidden(!(viewModel_->video() && viewModel_->showVideoPlayIcon()));
  trackAdCampaignImpression();
  imageView_->displayImageView().setAccessibilityLabel(spokenDescription(*viewModel_));
}

// With owner "ada", track "Sky" and artist "Bo" the English result is "Post by,ada,Song
// played,Sky,Bo,". Unknown parts are left out, and track and artist are read only when the post
// has music.
QString SBFeedCollectionViewCell::spokenDescription(const SBFeedPostViewModel& viewModel) {
  const auto text = [](const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); };
  QString spoken;
  const QString owner = viewModel.postModel()->mediaPost()->username();
  if (!owner.isEmpty()) spoken += text("Post by") + QStringLiteral(",") + owner + QStringLiteral(",");
  if (viewModel.hasMusic()) {
    spoken += text("Song played") + QStringLiteral(",");
    if (!viewModel.trackName().isEmpty()) spoken += viewModel.trackName() + QStringLiteral(",");
    if (!viewModel.artistName().isEmpty()) spoken += viewModel.artistName() + QStringLiteral(",");
  }
  return spoken;
}

// Reads viewModel_ without a null test, so it may be called only after setViewModel() has accepted
// a post. A campaign without an id is not counted.
void SBFeedCollectionViewCell::trackAdCampaignImpression() {
  if (!viewModel_->hasAdCampaign() || viewModel_->adCampaignID().isEmpty()) return;
  QXAAnalytics::trackEvent(QStringLiteral("[SB]AdCampaign Impression"), viewModel_->adCampaignProperties());
}

void SBFeedCollectionViewCell::setThumbnail(const QUrl& url) {
  layoutIfNeeded();
  imageView_->setOptimalSize(imageView_->bounds().size() * 2);
  imageView_->loadImageAtURL(url);
  // A bare URL does not tell whether it belongs to a video, so the icon stays hidden.
  videoImage_->setHidden(true);
}

void SBFeedCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  imageView_->setFrame(bounds);
  // The icon sits 6 from the top and right edges: in a cell 110 wide its left edge is at 110 - 20
  // - 6 = 84.
  videoImage_->setFrame({bounds.width() - playIconSide - 6, 6, playIconSide, playIconSide});
}

std::shared_ptr<platform::ui::ViewController> SBFeedCollectionViewCell::previewInLocation(const QPointF&) {
  return viewModel_ ? viewModel_->preview() : nullptr;
}
