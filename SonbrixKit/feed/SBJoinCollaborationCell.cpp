/*
 * Shows an invitation's message above a button that joins, both driven by the row object taken
 * from the bound item. `heightInFrame()` and `layoutSubviews()` share the same insets and button
 * room, so a row given the measured height fits its message exactly. The tap handlers are
 * connected once and look up the current row at the time of the tap, so rebinding a reused cell
 * needs no reconnecting.
 */
#include "SonbrixKit/feed/SBJoinCollaborationCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

#include <algorithm>

namespace {
constexpr double sideInsets = 16;
constexpr double tallestMessage = 200;
constexpr double buttonRoom = 30 + 24;

// The row interface is not derived from the view model base, so this is a cast across to another
// base of the same object. It gives null for an empty item or a view model that isn't a join row,
// and callers check for that.
std::shared_ptr<SBJoinCollaborationRow> rowOf(const QVariant& item) {
  return std::dynamic_pointer_cast<SBJoinCollaborationRow>(item.value<std::shared_ptr<SBBaseViewModel>>());
}
}  // namespace

double SBJoinCollaborationCell::heightInFrame(const QRectF& frame, const QVariant& item) {
  const auto row = rowOf(item);
  if (!row) return buttonRoom;
  const double text = row->message().boundingRect(QSizeF(frame.width() - sideInsets, tallestMessage)).height();
  // Rounding up keeps the last line from being cut: text 33.2 high gives 34 + 54 = 88, while text
  // of 200 or more gives 254.
  return qCeil(std::min(text, tallestMessage)) + buttonRoom;
}

SBJoinCollaborationCell::SBJoinCollaborationCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      messageLabel_(std::make_shared<platform::ui::Label>()),
      joinButton_(std::make_shared<platform::ui::Button>()) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  contentView().setBackgroundColor(Qt::white);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>([this](auto& tap) {
    if (!row_) return;
    // The command is optional; without one a tap on the message does nothing.
    if (const auto command = row_->messageSelectedCommand()) command->execute(QVariant::fromValue(&tap));
  }));
  joinButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Collab")));
  joinButton_->titleLabel().setFont(boldSBFeedFontWithSize(12));
  joinButton_->setTitleColor(sbFeedBlueColor());
  joinButton_->layer().setBorderColor(sbFeedBlueColor());
  joinButton_->layer().setBorderWidth(1);
  joinButton_->layer().setCornerRadius(4);
  joinButton_->setClipsToBounds(true);
  joinButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    if (row_) row_->joinCollaborationCommand().execute(QVariant::fromValue(joinButton_));
  });
  contentView().addSubview(messageLabel_);
  contentView().addSubview(joinButton_);
}

void SBJoinCollaborationCell::setViewModel(const QVariant& item) {
  viewModel_ = item;
  row_ = rowOf(item);
  // An item that isn't a join row clears the text, so a reused cell doesn't keep the previous
  // invitation; the button then does nothing.
  messageLabel_->setAttributedText(row_ ? row_->message() : platform::ui::AttributedString());
  setNeedsLayout();
}

void SBJoinCollaborationCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // The 54 of button room is 8 above the message, 8 between, 28 for the button and 10 below. In a
  // row 88 high the message runs from 8 to 42 and the button from 50 to 78.
  messageLabel_->setFrame(QRectF(sideInsets / 2, 8, area.width() - sideInsets, area.height() - buttonRoom));
  joinButton_->setFrame(QRectF(area.width() - 88, area.height() - 38, 80, 28));
}
