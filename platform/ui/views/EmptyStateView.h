#pragma once

#include "platform/ui/views/View.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::ui {

class Button;
class ImageView;
class Label;

// What an empty list shows in its place: a picture, a title, a description and a
// button, each only when given, stacked and centred, moved down by `verticalOffset`.
class EmptyStateView : public View {
 public:
  explicit EmptyStateView(const QRectF& frame = {});

  Label& titleLabel() const { return *titleLabel_; }
  Label& descriptionLabel() const { return *descriptionLabel_; }
  ImageView& imageView() const { return *imageView_; }
  // No title hides the button.
  Button& button() const { return *button_; }
  void setButtonAction(std::function<void()> action);
  double verticalOffset() const { return verticalOffset_; }
  void setVerticalOffset(double offset) { verticalOffset_ = offset; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> descriptionLabel_;
  std::shared_ptr<Button> button_;
  std::function<void()> buttonAction_;
  double verticalOffset_ = 0;
};

}  // namespace platform::ui
