#pragma once

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

namespace platform::ui {

// One row of a table view: an image, a title (and in the subtitle style a detail
// line), an accessory at the right, and background views for normal and selected.
class TableViewCell : public View {
 public:
  enum class Style { Default, Subtitle };
  enum class SelectionStyle { None, Default };
  enum class EditingStyle { None, Delete, Insert };

  explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = {});

  const QString& reuseIdentifier() const { return reuseIdentifier_; }
  // Called when the table hands the cell out again for another row.
  virtual void prepareForReuse() {}

  View& contentView() const { return *contentView_; }
  Label& textLabel() const { return *textLabel_; }
  Label& detailTextLabel() const { return *detailTextLabel_; }
  ImageView& imageView() const { return *imageView_; }

  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  SelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);

  // While editing, the style's round control sits at the left and the content
  // moves aside; tapping the control runs `controlTapped`.
  bool isEditing() const { return editing_; }
  EditingStyle editingStyle() const { return editingStyle_; }
  void setEditing(bool editing, EditingStyle style, std::function<void()> controlTapped, bool animated);

  void layoutSubviews() override;
  QString displayedText() const override { return textLabel_->text(); }

 private:
  void showSelectionState();
  void placeContent();

  Style style_;
  QString reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  SelectionStyle selectionStyle_ = SelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  EditingStyle editingStyle_ = EditingStyle::None;
  std::shared_ptr<View> editingControl_;
};

}  // namespace platform::ui
