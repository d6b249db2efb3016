#pragma once

#include "SonbrixKit/social/viewmodels/SBBaseDataSource.h"

// A list of a fixed array: its one page is the whole array.
class SBArrayDataSource : public SBBaseDataSource {
 public:
  explicit SBArrayDataSource(QVariantList data) : data_(std::move(data)) {}

  platform::reactive::Signal next() override { return platform::reactive::Signal::value(data_); }

  const QVariantList& data() const { return data_; }
  void setData(const QVariantList& data) { data_ = data; }

 private:
  QVariantList data_;
};
