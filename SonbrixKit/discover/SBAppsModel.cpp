/*
 * Turns the first page of app records from the storage manager into app models, keeping their
 * order; a failed request passes through as an error.
 */
#include "SonbrixKit/discover/SBAppsModel.h"

#include "SonbrixKit/core/api/SBAWSManager.h"
#include "SonbrixKit/core/lists/SBApp.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBAppModel.h"

// A session without the storage bucket has no partner apps.
platform::reactive::Signal SBAppsModel::next() const {
  const auto& storage = registry()->awsManager();
  if (!storage) return platform::reactive::Signal::value(QVariant::fromValue(QList<std::shared_ptr<SBAppModel>>()));
  // Captures the session model and not this object, so the answer may arrive after the object is
  // gone.
  return storage->featuredAppsGet().take(1).map([sessionModel = sessionModel()](const QVariant& value) {
    QList<std::shared_ptr<SBAppModel>> apps;
    if (const auto page = value.value<std::shared_ptr<SBPagination>>()) {
      for (const QVariant& record : page->data) {
        // Records of another type, and null ones, are skipped.
        if (const auto app = record.value<std::shared_ptr<SBApp>>())
          apps << std::make_shared<SBAppModel>(*app, sessionModel);
      }
    }
    return QVariant::fromValue(apps);
  });
}
