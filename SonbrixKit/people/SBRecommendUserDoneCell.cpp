/*
 * Builds a page of five round pictures over a gradient, with a button near the bottom. The
 * constructor makes the views and an image loader for each picture, then calls setImagesWithArray
 * with an empty list so the page has its default pictures before real ones arrive. The slot index
 * ties the parts together: the same number picks the style, view, loader and position, so the
 * order in slotStyles must match the order of centres in layoutSubviews. Frames and circle masks
 * are set at layout.
 */
#include "SonbrixKit/people/SBRecommendUserDoneCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBCircleMask.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/ImageView.h"

namespace ui = platform::ui;

namespace {
constexpr double centreSide = 110;
constexpr double cornerSide = 70;
constexpr QSizeF doneSize{180, 44};

struct Slot {
  const char* defaultImage;
  QColor background;
  QColor border;
};

// Centre, top left, top right, bottom left, bottom right.
const std::array<Slot, SBRecommendUserDoneCell::pictureCount>& slotStyles() {
  // Built at the first call, not at program start, and then shared by the cells.
  static const std::array<Slot, SBRecommendUserDoneCell::pictureCount> styles{{
      {"Avatar19LargeX.png", sbFeedBlueColor(), sbFeedBlueColor()},
      {"RecommendedUser4.png", QColor(166, 216, 103), QColor(166, 216, 103)},
      {"RecommendedUser2.png", QColor(140, 108, 0), QColor(140, 108, 209)},
      {"RecommendedUser3.png", QColor(246, 63, 91), QColor(246, 63, 91)},
      {"RecommendedUser1.png", QColor(232, 153, 74), QColor(232, 153, 74)},
  }};
  return styles;
}

}  // namespace

SBRecommendUserDoneCell::SBRecommendUserDoneCell()
    : CollectionViewCell(reuseIdentifier),
      gradient_(std::make_shared<ui::GradientLayer>()),
      doneButton_(std::make_shared<ui::Button>()) {
  setBackgroundColor(Qt::black);
  gradient_->setStartPoint(QPointF(0.5, 0));
  gradient_->setEndPoint(QPointF(0.5, 1));
  gradient_->setColors({QColor(0, 0, 0), QColor(50, 0, 7), QColor(117, 0, 8)});
  contentView().layer().addSublayer(gradient_);
  for (int i = 0; i < pictureCount; ++i) {
    auto& picture = pictures_.at(size_t(i));
    picture = std::make_shared<ui::ImageView>();
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->layer().setBorderWidth(2);
    picture->setBackgroundColor(slotStyles().at(size_t(i)).background);
    picture->layer().setBorderColor(slotStyles().at(size_t(i)).border);
    // The loader works on this picture by reference; pictures_ is declared before loading_, so the
    // loaders are destroyed before the cell lets go of its views.
    loading_.at(size_t(i)) = std::make_unique<SBImageViewLoading>(*picture);
    contentView().addSubview(picture);
  }
  doneButton_->setBackgroundColor(sbFeedRedColor());
  doneButton_->layer().setBorderColor(sbFeedRedColor());
  doneButton_->layer().setCornerRadius(4);
  doneButton_->layer().setBorderWidth(2);
  doneButton_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  doneButton_->setTitleColor(Qt::white);
  doneButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Get Started")));
  contentView().addSubview(doneButton_);
  // Must stay after the loop above, since it dereferences the loaders and pictures made there.
  setImagesWithArray({});
}

SBRecommendUserDoneCell::~SBRecommendUserDoneCell() = default;

void SBRecommendUserDoneCell::setImagesWithArray(const QList<QUrl>& pictures) {
  for (int i = 0; i < pictureCount; ++i) {
    SBImageViewLoading::Options options;
    options.placeholder = sb_ImageNamed(QString::fromLatin1(slotStyles().at(size_t(i)).defaultImage));
    options.failureImage = options.placeholder;
    // A list shorter than five leaves the later slots with an empty URL; entries past the fifth
    // are ignored.
    const QUrl url = i < pictures.size() ? pictures.at(i) : QUrl();
    loading_.at(size_t(i))->loadImageAtURL(url, options);
    // An empty slot gets its default picture set directly, after the load call, so a reused cell
    // does not depend on the loader to replace the former picture.
    if (url.isEmpty()) pictures_.at(size_t(i))->setImage(options.placeholder.uprightBitmap());
  }
}

void SBRecommendUserDoneCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  gradient_->setFrame(area);
  const QPointF centre(area.width() / 2, area.height() * 0.45);
  // Keeps the corner pictures 12 from the sides on narrow pages. At width 300 the reach is 150 -
  // 35 - 12 = 103; at width 320 it would be 113, so the limit of 110 applies and the margin is 15.
  const double reach = std::min(area.width() / 2 - cornerSide / 2 - 12, centreSide);
  const std::array<QPointF, pictureCount> centres{centre, centre + QPointF(-reach, -reach),
                                                  centre + QPointF(reach, -reach), centre + QPointF(-reach, reach),
                                                  centre + QPointF(reach, reach)};
  for (int i = 0; i < pictureCount; ++i) {
    const double side = i == 0 ? centreSide : cornerSide;
    auto& picture = *pictures_.at(size_t(i));
    picture.setFrame(QRectF(centres.at(size_t(i)) - QPointF(side / 2, side / 2), QSizeF(side, side)));
    picture.layer().setMask(sbCircleMask(side));
    // The radius makes the border follow the circular mask: 55 for the centre picture, 35 for the
    // corners.
    picture.layer().setCornerRadius(side / 2);
  }
  doneButton_->setFrame(QRectF((area.width() - doneSize.width()) / 2, area.height() - doneSize.height() - 60,
                               doneSize.width(), doneSize.height()));
}
