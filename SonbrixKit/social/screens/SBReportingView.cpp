/*
 * Builds the report screen's view tree and lays it out. The table fills the view and carries the
 * question as its header, and the spinner sits in the centre. The header's height is worked out
 * when the question is set, not during layout.
 */
#include "SonbrixKit/social/screens/SBReportingView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double headerMargin = 12;
constexpr double spinnerSide = 37;
}  // namespace

SBReportingTableHeaderView::SBReportingTableHeaderView() : headerLabel_(std::make_shared<Label>()) {
  headerLabel_->setNumberOfLines(0);
  headerLabel_->setFont(mediumSBFeedFontWithSize(14));
  headerLabel_->setTextColor(sbFeedDarkTextColor());
  addSubview(headerLabel_);
}

void SBReportingTableHeaderView::layoutSubviews() {
  View::layoutSubviews();
  // The same margin is counted twice in setQuestion's height, so both must use one constant.
  headerLabel_->setFrame(bounds().adjusted(headerMargin, headerMargin, -headerMargin, -headerMargin));
}

SBReportingView::SBReportingView(const QRectF& frame)
    : View(frame),
      reportHeaderView_(std::make_shared<SBReportingTableHeaderView>()),
      reportTableView_(std::make_shared<TableView>(frame)),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, spinnerSide, spinnerSide))) {
  setBackgroundColor(Qt::white);
  reportTableView_->setTableHeaderView(reportHeaderView_);
  activityIndicatorView_->setColor(sbFeedDarkTextColor());
  activityIndicatorView_->setHidesWhenStopped(true);
  addSubview(reportTableView_);
  // Added after the table so that it is drawn on top of it.
  addSubview(activityIndicatorView_);
}

void SBReportingView::setQuestion(const AttributedString& question) {
  reportHeaderView_->headerLabel().setAttributedText(question);
  // A question measured 33.4 high gives 34 + 2 * 12 = 58. In a view 320 wide the label gets 296,
  // so measuring at 280 leaves a little room to spare.
  const double height = std::ceil(question.boundingRect({280, 120}).height()) + 2 * headerMargin;
  reportHeaderView_->setFrame({0, 0, bounds().width(), height});
  // Set again after the frame has changed, so that the table takes up the new height instead of
  // the one from construction.
  reportTableView_->setTableHeaderView(reportHeaderView_);
}

void SBReportingView::layoutSubviews() {
  View::layoutSubviews();
  reportTableView_->setFrame(bounds());
  activityIndicatorView_->setCenter(bounds().center());
}
