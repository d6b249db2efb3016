#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/vine/SBVineRecords.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/lists/TableView.h"

#include <QList>

#include <memory>
#include <optional>

class SBShareVineViewModel;

// Vine's featured channels, loaded when the list opens; choosing one sets the
// post's channel and goes back to the post screen. A channel without a name is
// listed as "None". Main thread.
class SBVineCategoryViewController : public SBBaseViewController,
                                     platform::ui::TableViewDataSource,
                                     platform::ui::TableViewDelegate {
 public:
  static inline const QString cellIdentifier = QStringLiteral("SBCategoryPostSelectionCell");

  static std::shared_ptr<SBVineCategoryViewController> create(std::shared_ptr<SBShareVineViewModel> viewModel);
  static QString channelName(const SBVineChannel& channel);

  const QList<SBVineChannel>& channels() const { return channels_; }
  void loadView() override;
  void viewDidLoad() override;

 private:
  explicit SBVineCategoryViewController(std::shared_ptr<SBShareVineViewModel> viewModel);

  int numberOfRows(platform::ui::TableView&, int) override { return int(channels_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return 44; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  std::shared_ptr<SBShareVineViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> table_;
  QList<SBVineChannel> channels_;
  std::optional<platform::reactive::Disposable> loading_;
};
