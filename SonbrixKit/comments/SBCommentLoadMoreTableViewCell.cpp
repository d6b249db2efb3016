/*
 * Sets up and lays out the load-more row. The spinner doubles as the loading state: setLoading()
 * starts or stops it and isLoading() reads it back, so there is no separate flag to keep in step.
 */
#include "SonbrixKit/comments/SBCommentLoadMoreTableViewCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBCommentLoadMoreTableViewCell::SBCommentLoadMoreTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      loadLabel_(std::make_shared<Label>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()),
      line_(std::make_shared<View>()) {
  const QString text = SBCoreKitConstants::localizedString(QStringLiteral("Load more comments"));
  loadLabel_->setText(text);
  loadLabel_->setFont(mediumSBFeedFontWithSize(14));
  loadLabel_->setTextColor(sbFeedBlueColor());
  loadLabel_->setTextAlignment(TextAlignment::Center);
  // Kept out of accessibility because the cell itself is the element, a button that speaks this
  // same text.
  loadLabel_->setIsAccessibilityElement(false);
  // The spinner hides itself on stopping, so setLoading() need not handle its visibility.
  activityIndicatorView_->setHidesWhenStopped(true);
  line_->setBackgroundColor(sbLineColor());
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{loadLabel_, activityIndicatorView_, line_}) {
    contentView().addSubview(view);
  }
  setIsAccessibilityElement(true);
  setAccessibilityLabel(text);
  setAccessibilityTraits(AccessibilityTraitButton);
}

void SBCommentLoadMoreTableViewCell::setLoading(bool loading) {
  if (loading) {
    activityIndicatorView_->startAnimating();
  } else {
    activityIndicatorView_->stopAnimating();
  }
  loadLabel_->setTextColor(loading ? QColor(Qt::white) : sbFeedBlueColor());
}

bool SBCommentLoadMoreTableViewCell::isLoading() const { return activityIndicatorView_->isAnimating(); }

void SBCommentLoadMoreTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  loadLabel_->setFrame(bounds);
  activityIndicatorView_->setCenter(bounds.center());
  // Inset by 8 points at both ends, on the last point of the height: in a row 320 wide and 40 high
  // it starts at (8, 39) and is 304 long.
  line_->setFrame(QRectF(8, bounds.height() - 1, bounds.width() - 16, 1));
}
