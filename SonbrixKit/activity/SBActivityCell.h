#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <vector>

class SBActivityRowViewModel;
namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The parts every activity row shares: the acting user's round picture (a tap on it
// is a tap on the message), the styled message, and, for rows about one post, the
// post's thumbnail. Subclasses add their buttons or grid, lay the row out and answer
// taps; bindings follow the current view model, so a reused cell shows its new row.
// Main thread.
class SBActivityCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static constexpr double pictureSide = 36;
  static constexpr double thumbnailSide = 44;
  // The message's left edge, right of the picture.
  static constexpr double messageLeft = 56;
  static constexpr double tallestMessage = 200;

  SBActivityCell(const QString& reuseIdentifier, bool showsThumbnail);
  ~SBActivityCell() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  // The message with its age against the clock now, shown and spoken; a label whose
  // text stays is left alone, so an age that did not change draws nothing.
  void showAge();

  platform::ui::ImageView& profilePictureImageView() const { return *picture_; }
  platform::ui::Label& activityMessageLabel() const { return *message_; }
  // Null in rows without a thumbnail.
  platform::ui::ImageView* contentImageView() const { return thumbnail_.get(); }

  // The height of a styled message laid out `width` wide, at most `tallestMessage`.
  static double messageHeight(const QVariant& viewModel, double width);
  static std::shared_ptr<SBActivityRowViewModel> rowOf(const QVariant& viewModel);

 protected:
  const std::shared_ptr<SBActivityRowViewModel>& row() const { return row_; }
  // Keeps a binding for as long as the current view model.
  void keep(platform::reactive::Disposable binding);
  // The subclass's own bindings for a new view model (never null).
  virtual void bind(const std::shared_ptr<SBActivityRowViewModel>&) {}
  virtual void messageTapped(const QPointF& point);
  virtual void thumbnailTapped() {}
  // Picture at the top left, message `messageWidth` wide beside it, thumbnail at the right.
  void layoutCommonParts(double messageWidth, double messageHeight);

 private:
  QVariant viewModel_;
  std::shared_ptr<SBActivityRowViewModel> row_;
  std::shared_ptr<platform::ui::ImageView> picture_;
  std::shared_ptr<platform::ui::Label> message_;
  std::shared_ptr<platform::ui::ImageView> thumbnail_;
  SBImageViewLoading pictureLoading_;
  std::unique_ptr<SBImageViewLoading> thumbnailLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
