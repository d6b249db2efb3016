#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class AttributedString;
class Label;
class TableView;
}  // namespace platform::ui

// The question above the reasons.
class SBReportingTableHeaderView : public platform::ui::View {
 public:
  SBReportingTableHeaderView();

  platform::ui::Label& headerLabel() const { return *headerLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> headerLabel_;
};

// The report screen's view: the reasons' table headed by the question, and a
// spinner over it while the reasons load or a report is sent.
class SBReportingView : public platform::ui::View {
 public:
  explicit SBReportingView(const QRectF& frame);

  SBReportingTableHeaderView& reportHeaderView() const { return *reportHeaderView_; }
  platform::ui::TableView& reportTableView() const { return *reportTableView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  // Shows the question in the header, as high as the question needs within 280
  // points (at most 120) plus a margin of 12 above and below.
  void setQuestion(const platform::ui::AttributedString& question);

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBReportingTableHeaderView> reportHeaderView_;
  std::shared_ptr<platform::ui::TableView> reportTableView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
};
