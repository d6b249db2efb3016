/*
 * Stacks an image, a title, a description and a button in a centred column, leaving out those
 * without content. The constructor adds all four as subviews once; layoutSubviews() then measures
 * the ones that have content, hides the others and places the column.
 */
#include "platform/ui/views/EmptyStateView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <vector>

namespace platform::ui {

namespace {
constexpr double emptyStateMargin = 20;
constexpr double spacing = 11;
}  // namespace

EmptyStateView::EmptyStateView(const QRectF& frame)
    : View(frame),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()),
      descriptionLabel_(std::make_shared<Label>()),
      button_(std::make_shared<Button>()) {
  for (Label* label : {titleLabel_.get(), descriptionLabel_.get()}) {
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
  }
  addSubview(imageView_);
  addSubview(titleLabel_);
  addSubview(descriptionLabel_);
  // The action is looked up at each tap, so it can be set or replaced after construction; without
  // one a tap does nothing.
  button_->addAction(TouchUpInside, [this](Control&) {
    if (buttonAction_) buttonAction_();
  });
  addSubview(button_);
}

void EmptyStateView::setButtonAction(std::function<void()> action) { buttonAction_ = std::move(action); }

void EmptyStateView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width() - 2 * emptyStateMargin;
  std::vector<std::pair<View*, QSizeF>> shown;
  if (!imageView_->image().isNull()) shown.emplace_back(imageView_.get(), imageView_->intrinsicContentSize());
  for (Label* label : {titleLabel_.get(), descriptionLabel_.get()}) {
    // Labels are measured at the width inside the margins, with a height too large to limit them.
    if (!label->text().isEmpty()) shown.emplace_back(label, label->sizeThatFits({width, 1e6}));
  }
  if (!button_->currentTitle().isEmpty()) shown.emplace_back(button_.get(), button_->intrinsicContentSize());
  // Visibility is settled at each layout, so content set or cleared later shows its effect at the
  // next one.
  imageView_->setHidden(imageView_->image().isNull());
  titleLabel_->setHidden(titleLabel_->text().isEmpty());
  descriptionLabel_->setHidden(descriptionLabel_->text().isEmpty());
  button_->setHidden(button_->currentTitle().isEmpty());

  // Gaps lie only between shown items: heights 40, 20 and 30 with two gaps of 11 make 112, which
  // starts at 100 in a view 312 high without an offset. The test for empty keeps the unsigned
  // size() - 1 from wrapping round.
  double height = shown.empty() ? 0 : spacing * double(shown.size() - 1);
  for (const auto& [view, size] : shown) height += size.height();
  double y = (bounds().height() - height) / 2 + verticalOffset_;
  for (const auto& [view, size] : shown) {
    // An image or button wider than the margins allow is narrowed, but keeps its measured height.
    const double itemWidth = std::min(size.width(), width);
    view->setFrame({(bounds().width() - itemWidth) / 2, y, itemWidth, size.height()});
    y += size.height() + spacing;
  }
}

}  // namespace platform::ui
