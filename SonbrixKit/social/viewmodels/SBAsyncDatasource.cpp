/*
 * Reports more pages only while the model has some and the cap allows: 1500 loaded items still
 * pass, 1501 do not.
 */
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"

SBAsyncDatasource::SBAsyncDatasource(std::shared_ptr<SBAsyncModel> model, quint64 limit)
    : SBBaseDataSource(limit), model_(std::move(model)) {}

bool SBAsyncDatasource::hasMore() const { return model_->hasMore() && currentData().size() <= maximumItems; }
