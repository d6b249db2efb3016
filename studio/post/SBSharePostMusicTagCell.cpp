/*
 * Chooses which song record a post shows and draws it as a row with a turning, record-shaped
 * artwork. The static songRecord picks one map out of three sources, and showSong turns that map
 * into texts and a picture, or into a prompt when it is empty. Rotation is separate: it acts on
 * the artwork's layer alone and is started and stopped by the caller. Layout places the artwork
 * first, then centres the two dots on it and fits the texts between the tag mark and the artwork.
 */
#include "studio/post/SBSharePostMusicTagCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Half of this is the artwork's corner radius, 21, which turns the square into a circle.
constexpr double artSide = 42;
constexpr double outerDotSide = 16;
constexpr double innerDotSide = 8;
constexpr double recordTurnSeconds = 5;

// The size given here is kept: layoutSubviews reads it back from the frame and only moves the dot.
// Dots take no touches.
std::shared_ptr<View> recordDot(double side, double cornerRadius, const QColor& colour) {
  auto dot = std::make_shared<View>(QRectF(0, 0, side, side));
  dot->layer().setCornerRadius(cornerRadius);
  dot->setBackgroundColor(colour);
  dot->setUserInteractionEnabled(false);
  return dot;
}
const QString purchaseKey = QStringLiteral("songPurchaseInfo");
}  // namespace

SBSharePostMusicTagCell::SBSharePostMusicTagCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  tagImageView_ = std::make_shared<ImageView>();
  tagImageView_->setImage(sbBundleImage(QStringLiteral("MusicTag")));
  thumbImageView_ = std::make_shared<ImageView>();
  thumbImageView_->setContentMode(ContentMode::ScaleAspectFill);
  thumbImageView_->layer().setCornerRadius(artSide / 2);
  thumbImageView_->layer().setBorderWidth(1);
  thumbImageView_->layer().setBorderColor(QColor(0, 0, 0, 51));
  thumbImageView_->setClipsToBounds(true);
  // The loader is built on a reference to the image view, so the view must exist first. The loader
  // is also the last member declared, so it is destroyed before the view it refers to.
  artworkLoading_ = std::make_unique<SBImageViewLoading>(*thumbImageView_);
  // The record's hole: a dark ring around a red centre.
  outerDot_ = recordDot(outerDotSide, 6, QColor(0, 0, 0, 128));
  innerDot_ = recordDot(innerDotSide, 3, sbAppRedColor());
  const QColor text(70, 70, 70);
  songTitleLabel_ = std::make_shared<Label>();
  songTitleLabel_->setFont(sbAppMediumFontWithSize(14));
  songDetailLabel_ = std::make_shared<Label>();
  songDetailLabel_->setFont(sbAppMediumFontWithSize(12));
  songDetailLabel_->setAdjustsFontSizeToFitWidth(true);
  // A long artist name may shrink from 12 points to about 8.6 before it is cut.
  songDetailLabel_->setMinimumScaleFactor(5.0 / 7);
  for (Label* label : {songTitleLabel_.get(), songDetailLabel_.get()}) {
    label->setTextColor(text);
    label->setHighlightedTextColor(Qt::white);
  }
  // The order is the stacking order: the dots follow the artwork to lie on top of it, the inner
  // one above the outer.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{tagImageView_, thumbImageView_, outerDot_,
                                                                       innerDot_, songTitleLabel_, songDetailLabel_}) {
    contentView().addSubview(view);
  }
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppBlueColor());
  setSelectedBackgroundView(std::move(selected));
}

void SBSharePostMusicTagCell::setSelected(bool selected, bool animated) {
  // The base class goes first because showTextHighlighted reads the state it stores.
  TableViewCell::setSelected(selected, animated);
  showTextHighlighted();
}

void SBSharePostMusicTagCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  showTextHighlighted();
}

void SBSharePostMusicTagCell::showTextHighlighted() {
  // With selection style None the texts keep their normal colour, even while the row is selected.
  const bool shown = (isSelected() || isHighlighted()) && selectionStyle() != SelectionStyle::None;
  songTitleLabel_->setHighlighted(shown);
  songDetailLabel_->setHighlighted(shown);
}

QVariantMap SBSharePostMusicTagCell::songRecord(const QVariantMap& backingSong, bool playedOnRecord,
                                                const QVariantMap& projectSong, const QVariantMap& taggedSong) {
  // The presence of the key decides, not its content: an empty record under it is returned as it
  // is and later sources are not tried. If a song played during recording but has no such key, the
  // project's song is skipped and the tag is used.
  if (playedOnRecord && backingSong.contains(purchaseKey)) return backingSong.value(purchaseKey).toMap();
  // The project's song keeps its record one level deeper, under "metadata"; the other two have it
  // at the top.
  const QVariantMap metadata = projectSong.value(QStringLiteral("metadata")).toMap();
  if (!playedOnRecord && metadata.contains(purchaseKey)) return metadata.value(purchaseKey).toMap();
  return taggedSong.value(purchaseKey).toMap();
}

void SBSharePostMusicTagCell::showSong(const QVariantMap& record) {
  // Set first in every case, so a reused cell does not keep the previous song's picture while the
  // new one loads or when there is no artwork address.
  thumbImageView_->setImage(sbBundleImage(QStringLiteral("SBMusicEmptyRecord")));
  if (record.isEmpty()) {
    songTitleLabel_->setText(localizedString(QStringLiteral("What song did you perform?")));
    songDetailLabel_->setText(localizedString(QStringLiteral("Tag music")));
    return;
  }
  songTitleLabel_->setText(record.value(QStringLiteral("trackCensoredName")).toString());
  songDetailLabel_->setText(record.value(QStringLiteral("artistName")).toString());
  const QUrl artwork(record.value(QStringLiteral("artworkUrl60")).toString());
  if (!artwork.isEmpty()) artworkLoading_->loadImageAtURL(artwork);
}

void SBSharePostMusicTagCell::playMusicIcon() {
  Layer& artwork = thumbImageView_->layer();
  // Clears a rotation already running, so repeated calls do not pile up. A turn in 5 seconds is 72
  // degrees a second.
  artwork.removeAllAnimations();
  artwork.addEndlessRotation(rotationAnimationKey, 2 * M_PI, recordTurnSeconds);
}

void SBSharePostMusicTagCell::stopMusicIcon() { thumbImageView_->layer().removeAllAnimations(); }

void SBSharePostMusicTagCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  const double w = bounds.width();
  const double h = bounds.height();
  tagImageView_->setFrame({12, h / 2 - artSide / 2, artSide, artSide});
  // The 54 is the artwork's 42 plus a right margin of 12: in a content width of 375 it spans 321
  // to 363.
  thumbImageView_->setFrame({w - 54, h / 2 - artSide / 2, artSide, artSide});
  const QPointF hole = thumbImageView_->frame().center();
  for (View* dot : {outerDot_.get(), innerDot_.get()}) {
    const double side = dot->frame().width();
    dot->setFrame({hole.x() - side / 2, hole.y() - side / 2, side, side});
  }
  // The tag mark ends at 54, so text starts at 66. At a width of 375 it is 251 wide and ends at
  // 317, 4 short of the artwork.
  const double textLeft = 12 + tagImageView_->frame().right();
  const double textWidth = w - 70 - tagImageView_->frame().right();
  // The label frames overlap by 3: in a height of 60 the title spans 12 to 33 and the detail 30 to
  // 51.
  songTitleLabel_->setFrame({textLeft, h / 2 - 18, textWidth, 21});
  songDetailLabel_->setFrame({textLeft, h / 2, textWidth, 21});
}
