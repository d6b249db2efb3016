#pragma once

#include "SonbrixKit/social/viewmodels/SBBaseDataSource.h"
#include "platform/reactive/ObservableProperty.h"

// A list of an array that grows: each change of the array asks the adapter to
// refresh, and a refresh shows the whole array.
class SBMutableArrayDatasource : public SBBaseDataSource {
 public:
  explicit SBMutableArrayDatasource(const QVariantList& data);

  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override { return next(); }
  // True for every later change of the array to a different one.
  platform::reactive::Signal shouldRefresh() override;

  void insertObject(const QVariant& item);
  QVariantList data() const { return data_.get<QVariantList>(); }
  void setData(const QVariantList& data) { data_.setValue(data); }

 private:
  platform::reactive::ObservableProperty data_;
};
