#pragma once

#include "SonbrixKit/activity/SBActivityCollaborationCell.h"

namespace platform::ui {
class Button;
}

// A request to collaborate in the Collab list: Accept and Dismiss under the message,
// styled by the view model (and answered ones no longer react). A peek outside the
// thumbnail shows the asking user's card.
class SBActivityCollaborationRequestCell : public SBActivityCollaborationCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityCollaborationRequestCell");
  static QString reuseIdentifier() { return className; }

  explicit SBActivityCollaborationRequestCell(const QString& reuseIdentifier = className);

  platform::ui::Button& acceptButton() const { return *acceptButton_; }
  platform::ui::Button& dismissButton() const { return *dismissButton_; }
  void beginDisplaying() override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

 protected:
  void bind(const std::shared_ptr<SBActivityRowViewModel>& row) override;
  void postImageSelected() override;

 private:
  std::shared_ptr<platform::ui::Button> acceptButton_;
  std::shared_ptr<platform::ui::Button> dismissButton_;
};
