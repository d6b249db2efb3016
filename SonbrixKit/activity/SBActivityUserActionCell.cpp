/*
 * Sizes a row to its message and passes taps and peeks on to the row's view model. The height
 * calculation and the layout both measure the text at the width left after besideActionMessage; if
 * one used another width, the text could wrap differently and no longer fit the row.
 */
#include "SonbrixKit/activity/SBActivityUserActionCell.h"

#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserActionViewModel.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

namespace {
// The picture, the thumbnail and the gaps around them.
constexpr double besideActionMessage = 132;
constexpr double shortestMessage = 54;

// Null for no row or a row of another kind, and the tap handlers then do nothing.
std::shared_ptr<SBActivityUserActionViewModel> actionOf(const std::shared_ptr<SBActivityRowViewModel>& row) {
  return std::dynamic_pointer_cast<SBActivityUserActionViewModel>(row);
}
}  // namespace

double SBActivityUserActionCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const double text = messageHeight(viewModel, frame.width() - besideActionMessage);
  // Text 40 high gives 54 + 8 = 62, and text 60.2 high gives 77 + 8 = 85, the sum being rounded up
  // so that no part line is lost.
  return (text < shortestMessage ? shortestMessage : qCeil(text + 16)) + 8;
}

SBActivityUserActionCell::SBActivityUserActionCell(const QString& reuseIdentifier)
    : SBActivityCell(reuseIdentifier, true) {}

void SBActivityUserActionCell::messageTapped(const QPointF& point) {
  const auto action = actionOf(row());
  if (!action) return;
  const auto& label = activityMessageLabel();
  const int index = label.characterIndexAtPoint(point);
  // An index equal to the text's size is already past the last character, so it is refused too.
  if (index < 0 || index >= label.attributedText().string().size()) return;
  // The first attribute with a value at that character wins, in this order, so one tap follows one
  // link at most.
  for (const QString& link : {SBActivityMessageText::hashtagAttribute, SBActivityMessageText::userNameAttribute,
                              SBActivityMessageText::mentionAttribute}) {
    const QString value = label.attributedText().attribute(link, index).toString();
    if (value.isEmpty()) continue;
    action->linkSelected(link, value);
    return;
  }
}

void SBActivityUserActionCell::thumbnailTapped() {
  if (const auto action = actionOf(row())) action->postImageSelected();
}

std::shared_ptr<platform::ui::ViewController> SBActivityUserActionCell::previewInLocation(const QPointF& point) {
  // A peek over the thumbnail shows no profile. The point is compared with the thumbnail's frame,
  // so it must be in the coordinates of that view's parent.
  if (!row() || contentImageView()->frame().contains(point)) return nullptr;
  return row()->previewUser();
}

void SBActivityUserActionCell::layoutSubviews() {
  SBActivityCell::layoutSubviews();
  const double width = contentView().bounds().width() - besideActionMessage;
  layoutCommonParts(width, messageHeight(viewModel(), width));
}
