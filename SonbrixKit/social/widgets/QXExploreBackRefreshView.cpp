/*
 * Draws a disc with an arrow and a spinner stacked on one centre point, and switches between them
 * as a refresh proceeds. The arrow has two independent switches: its alpha follows the spinner,
 * while its hidden flag, set together with the disc's, is the state that showRefreshIndicator
 * compares against.
 */
#include "SonbrixKit/social/widgets/QXExploreBackRefreshView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

using namespace platform::ui;

QXExploreBackRefreshView::QXExploreBackRefreshView(const QRectF& frame)
    : View(frame),
      circleLayer_(std::make_shared<ShapeLayer>()),
      arrowImageView_(std::make_shared<ImageView>(
          sbImageNamed(QStringLiteral("FeedRefreshArrow"), QStringLiteral("png")).bitmap())),
      activityIndicator_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37))) {
  setBackgroundColor(Qt::white);
  circleLayer_->setBounds({0, 0, 48, 48});
  QPainterPath disc;
  // The one-point inset leaves room for the stroke inside the 48-point bounds.
  disc.addEllipse(QRectF(1, 1, 46, 46));
  circleLayer_->setPath(disc);
  circleLayer_->setStrokeColor(sbFeedRedColor());
  circleLayer_->setFillColor(sbFeedRedColor());
  layer().addSublayer(circleLayer_);
  arrowImageView_->setFrame({0, 0, 30, 30});
  activityIndicator_->setColor(Qt::white);
  activityIndicator_->setHidesWhenStopped(true);
  addSubview(arrowImageView_);
  addSubview(activityIndicator_);
}

void QXExploreBackRefreshView::layoutSubviews() {
  View::layoutSubviews();
  // The centre is fixed at 36 points from the top, so the 48-point disc covers 12 to 60 whatever
  // the height.
  const QPointF centre(bounds().width() / 2, 36);
  arrowImageView_->setCenter(centre);
  circleLayer_->setPosition(centre);
  activityIndicator_->setCenter(centre);
}

void QXExploreBackRefreshView::setArrowToRelease(bool release) {
  arrowImageView_->setTransform(release ? QTransform().rotateRadians(-M_PI) : QTransform());
}

void QXExploreBackRefreshView::setActivityIndicatorStartSpin(bool start) {
  if (start) {
    arrowImageView_->setAlpha(0);
    activityIndicator_->startAnimating();
  } else {
    activityIndicator_->stopAnimating();
    arrowImageView_->setAlpha(1);
  }
}

void QXExploreBackRefreshView::showRefreshIndicator(bool show) {
  // The hidden flag differs from `show` exactly when the wanted state is already set: a visible
  // arrow (false) and `show` true return here.
  if (arrowImageView_->isHidden() != show) return;
  arrowImageView_->setHidden(!show);
  circleLayer_->setHidden(!show);
  activityIndicator_->stopAnimating();
}
