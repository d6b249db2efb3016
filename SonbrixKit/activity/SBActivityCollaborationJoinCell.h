#pragma once

#include "SonbrixKit/activity/SBActivityCollaborationCell.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
}  // namespace platform::ui

// The Collab row of an accepted request: its bordered "Collab" button joins; while
// the join runs the button is disabled and a spinner turns, until the join opens the
// post or fails. A peek at the thumbnail previews the post.
class SBActivityCollaborationJoinCell : public SBActivityCollaborationCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityCollaborationJoinCell");
  static QString reuseIdentifier() { return className; }

  explicit SBActivityCollaborationJoinCell(const QString& reuseIdentifier = className);

  platform::ui::Button& collabButton() const { return *collabButton_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

 protected:
  void bind(const std::shared_ptr<SBActivityRowViewModel>& row) override;
  void postImageSelected() override;

 private:
  void collabButtonPressed();

  std::shared_ptr<platform::ui::Button> collabButton_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  platform::reactive::ScopedDisposable joining_;
};
