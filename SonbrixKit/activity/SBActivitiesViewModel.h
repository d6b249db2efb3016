#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

class SBActivitiesModel;

// One activity list as its table shows it: the list's pages as row view models (the
// class chosen by the row's kind), and the segment's count of unseen entries, which
// the tab sets and the screen marks. Main thread.
class SBActivitiesViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBActivitiesViewModel(std::shared_ptr<SBActivitiesModel> model, std::shared_ptr<SBViewManager> viewManager);

  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override;
  bool hasMore() const override;
  platform::reactive::Signal shouldRefresh() override;

  // Row models (QVariant of std::shared_ptr<SBBaseModel>) as row view models, in
  // order, leaving out those the lists show no row for.
  QVariantList mapModels(const QVariantList& models) const;

  qint64 unseenActivityCount() const { return unseen_.get<qint64>(); }
  void setUnseenActivityCount(qint64 count) { unseen_.setValue(count); }
  platform::reactive::Signal unseenActivityCountSignal() const { return unseen_.signal(); }

 private:
  platform::reactive::Signal mapped(const platform::reactive::Signal& page) const;

  std::shared_ptr<SBActivitiesModel> listModel_;
  platform::reactive::ObservableProperty unseen_{qint64(0)};
};
