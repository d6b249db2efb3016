#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBReportReasonViewModel;

// One reason of the report screen; a long reason wraps and grows the row.
class SBReportingTableViewCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBReportingTableViewCellID");

  explicit SBReportingTableViewCell(const QString& reuseIdentifier = cellReuseIdentifier);

  const std::shared_ptr<SBReportReasonViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBReportReasonViewModel> viewModel);

  // The row's height in a table of `frame`: the reason's text within the width less
  // 24 (at most 200 high), rounded up, plus 24.
  static double heightInFrame(const QRectF& frame, const SBReportReasonViewModel& viewModel);

 private:
  std::shared_ptr<SBReportReasonViewModel> viewModel_;
};
