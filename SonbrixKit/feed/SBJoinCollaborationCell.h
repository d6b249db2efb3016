#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/reactive/Command.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/AttributedString.h"

#include <optional>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// What the join row shows of an offer to join a collaboration: who invites the user
// to which post, the command that joins, and an optional one for a tap on the
// message. The activity folder's join view model offers it.
class SBJoinCollaborationRow {
 public:
  virtual ~SBJoinCollaborationRow() = default;
  virtual platform::ui::AttributedString message() const = 0;
  virtual platform::reactive::Command joinCollaborationCommand() = 0;
  virtual std::optional<platform::reactive::Command> messageSelectedCommand() { return std::nullopt; }
};

// The feed row of an offer to join a collaboration: the message and a bordered
// "Collab" button that joins. Main thread only.
class SBJoinCollaborationCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBJoinCollaborationCell");
  static QString reuseIdentifier() { return className; }
  // The message measured at the frame's width less 16 and at most 200 high, plus
  // the button's room.
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBJoinCollaborationCell(const QString& reuseIdentifier = className);

  QVariant viewModel() const override { return viewModel_; }
  void setViewModel(const QVariant& viewModel) override;
  void layoutSubviews() override;
  platform::ui::Button& joinButton() const { return *joinButton_; }
  platform::ui::Label& messageLabel() const { return *messageLabel_; }

 private:
  QVariant viewModel_;
  std::shared_ptr<SBJoinCollaborationRow> row_;
  std::shared_ptr<platform::ui::Label> messageLabel_;
  std::shared_ptr<platform::ui::Button> joinButton_;
};
