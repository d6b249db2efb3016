#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Signal.h"

#include <QList>
#include <QVariantList>

#include <memory>

// The page of a one-page list view model: each model `models` sends (a
// QList<std::shared_ptr<Model>>) as a `Row` view model, made with the list's view
// manager and reporting under its screen name, as std::shared_ptr<SBBaseViewModel>
// values. The list is held weakly; once it is gone the rows have no view manager.
template <typename Row, typename Model>
platform::reactive::Signal sb_listRows(const SBNavigateableBaseViewModel& list,
                                       const platform::reactive::Signal& models) {
  const auto weakList = std::weak_ptr<const SBBaseViewModel>(list.shared_from_this());
  return models.map([weakList](const QVariant& page) {
    const auto owner = std::static_pointer_cast<const SBNavigateableBaseViewModel>(weakList.lock());
    QVariantList rows;
    for (const auto& model : page.value<QList<std::shared_ptr<Model>>>()) {
      auto row = std::make_shared<Row>(model, owner ? owner->viewManager() : nullptr);
      if (owner) row->setTrackingViewController(owner->trackingViewController());
      rows << QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(row));
    }
    return QVariant(rows);
  });
}
