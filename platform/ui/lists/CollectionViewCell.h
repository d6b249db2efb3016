/*
 * Declares the reusable cell that a collection view fills with an item's content. It shares
 * ownership of its content and background views, and keeps selection and highlighting as separate
 * flags.
 */
#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {

// One item of a collection view: a content view over background views for normal and selected.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(const QString& reuseIdentifier = {});

  const QString& reuseIdentifier() const { return reuseIdentifier_; }
  // Does nothing by default; a subclass can override it to clear what the previous item left
  // behind.
  virtual void prepareForReuse() {}

  View& contentView() const { return *contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  // An override of this or setHighlighted() should call the base version, which stores the flag
  // and updates the selected background.
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  void layoutSubviews() override;

 private:
  void showSelectionState();

  // Set by the constructor and without a setter, so a cell keeps one identifier for life.
  QString reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform::ui
