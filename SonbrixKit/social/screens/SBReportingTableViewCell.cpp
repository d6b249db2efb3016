/*
 * Shows a reason's text in a wrapping label and computes the matching row height without needing a
 * cell.
 */
#include "SonbrixKit/social/screens/SBReportingTableViewCell.h"

#include "SonbrixKit/social/screens/SBReportReasonViewModel.h"
#include "platform/ui/views/Label.h"

#include <cmath>

SBReportingTableViewCell::SBReportingTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  // Zero lifts the line limit, so long text can wrap.
  textLabel().setNumberOfLines(0);
}

void SBReportingTableViewCell::setViewModel(std::shared_ptr<SBReportReasonViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  textLabel().setAttributedText(viewModel_ ? viewModel_->reasonOptionString() : platform::ui::AttributedString());
  setNeedsLayout();
}

double SBReportingTableViewCell::heightInFrame(const QRectF& frame, const SBReportReasonViewModel& viewModel) {
  // In a table 320 wide the text is measured at 296; if it comes out 33.4 high, the row is 34 + 24
  // = 58.
  const QRectF text = viewModel.reasonOptionString().boundingRect({frame.width() - 24, 200});
  return std::ceil(text.height()) + 24;
}
