/*
 * Lays out a collaboration row and decides what a tap on its message opens. Measuring and layout
 * both take the text width from messageWidth, so the height given to the list fits the lines the
 * cell then shows. Subclasses put their buttons into buttonsArea and supply postImageSelected.
 */
#include "SonbrixKit/activity/SBActivityCollaborationCell.h"

#include "SonbrixKit/activity/SBActivityRowViewModel.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

#include <algorithm>

namespace {
constexpr double besideCollaborationMessage = 111;
}

double SBActivityCollaborationCell::messageWidth(double cellWidth) { return cellWidth - besideCollaborationMessage; }

// A message shorter than the picture counts as the picture's height: 20 gives 36 + 58 = 94, while
// 80 gives 138.
double SBActivityCollaborationCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  return std::max(messageHeight(viewModel, messageWidth(frame.width())), pictureSide) + buttonsRoom;
}

// The name is the message's first word.
void SBActivityCollaborationCell::messageTapped(const QPointF& point) {
  if (!row()) return;
  const QString text = activityMessageLabel().attributedText().string();
  const int index = activityMessageLabel().characterIndexAtPoint(point);
  const qsizetype nameEnd = text.indexOf(QLatin1Char(' '));
  // In "anna wants" the space is at 4, so characters 0 to 3 open the user and the rest the post.
  // Text without a space is all name, and a negative index, no character hit, opens the post.
  if (index >= 0 && (nameEnd < 0 || index < nameEnd)) {
    row()->activityMessageSelected();
  } else {
    postImageSelected();
  }
}

QRectF SBActivityCollaborationCell::buttonsArea() const {
  const QRectF area = contentView().bounds();
  // Measured up from the bottom: in a row 94 high the area starts at 52 and ends at 82, leaving 12
  // below it.
  return QRectF(messageLeft, area.height() - buttonsRoom + 16, messageWidth(area.width()), 30);
}

void SBActivityCollaborationCell::layoutSubviews() {
  SBActivityCell::layoutSubviews();
  const double width = messageWidth(contentView().bounds().width());
  layoutCommonParts(width, messageHeight(viewModel(), width));
}
