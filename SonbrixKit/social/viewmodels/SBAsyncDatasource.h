#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBBaseDataSource.h"

// A paged list over an asynchronous model: its pages, refreshes and deletions are the
// model's. Paging stops once more than `maximumItems` items are loaded.
class SBAsyncDatasource : public SBBaseDataSource {
 public:
  static constexpr qsizetype maximumItems = 1500;

  explicit SBAsyncDatasource(std::shared_ptr<SBAsyncModel> model, quint64 limit = noLimit);

  platform::reactive::Signal next() override { return model_->next(); }
  platform::reactive::Signal refresh() override { return model_->refresh(); }
  platform::reactive::Signal shouldRefresh() override { return model_->shouldRefresh(); }
  platform::reactive::Signal shouldDeleteItem() override { return model_->itemDeleted(); }
  bool hasMore() const override;

  const std::shared_ptr<SBAsyncModel>& model() const { return model_; }
  const std::shared_ptr<SBAsyncModel>& currentAsyncDataModel() const { return model_; }

 private:
  std::shared_ptr<SBAsyncModel> model_;
};
