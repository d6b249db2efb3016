/*
 * Passes a selection on to its listeners: a delegate that has gone is passed over, and
 * `onSelected` still runs.
 */
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"

#include "SonbrixKit/social/models/SBBaseModel.h"

SBPostCellViewModel::SBPostCellViewModel(const QString& identifier)
    : SBBaseViewModel(SBBaseModel::EMPTY()), identifier_(identifier) {}

void SBPostCellViewModel::select() {
  if (!canBeSelected) return;
  if (const auto told = delegate.lock()) told->selectedCellViewModel(*this, identifier_);
  if (onSelected) onSelected();
}
