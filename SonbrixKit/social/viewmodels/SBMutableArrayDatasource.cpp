/*
 * Inserting an item sets a whole new array on the observed property, and that change is what asks
 * for a refresh.
 */
#include "SonbrixKit/social/viewmodels/SBMutableArrayDatasource.h"

using platform::reactive::Signal;

SBMutableArrayDatasource::SBMutableArrayDatasource(const QVariantList& data) : data_(data) {}

Signal SBMutableArrayDatasource::next() { return Signal::value(data_.value()); }

Signal SBMutableArrayDatasource::shouldRefresh() {
  // A subscriber first receives the current array; skipping it keeps the subscription itself from
  // asking for a refresh.
  return data_.signal().distinctUntilChanged().skip(1).map([](const QVariant&) { return QVariant(true); });
}

void SBMutableArrayDatasource::insertObject(const QVariant& item) { setData(data() << item); }
