/*
 * Reads the banner list from the session's storage manager and keeps the banners meant for the
 * Discover carousel. Records are turned into banner models first, because the filter works on the
 * type the model reports.
 */
#include "SonbrixKit/discover/SBDiscoverBannerModel.h"

#include "SonbrixKit/core/api/SBAWSManager.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/discover/SBBannerModel.h"

namespace {
// Lists what is left out, so a new type is shown unless it is added here: "apps" gives false, a
// type not named gives true.
bool shownOnDiscover(const QString& type) {
  return type != QLatin1String("channels") && type != QLatin1String("apps") && type != SBBannerModel::unknownType;
}
}  // namespace

// A session without the storage bucket has no banners.
platform::reactive::Signal SBDiscoverBannerModel::next() const {
  const auto& storage = registry()->awsManager();
  // An empty list is still sent as a value, so the subscriber gets an answer and not a failure.
  if (!storage) return platform::reactive::Signal::value(QVariant::fromValue(QList<std::shared_ptr<SBBannerModel>>()));
  return storage->bannerGet().take(1).map([sessionModel = sessionModel()](const QVariant& value) {
    QList<std::shared_ptr<SBBannerModel>> banners;
    if (const auto page = value.value<std::shared_ptr<SBPagination>>()) {
      for (const QVariant& record : page->data) {
        const auto banner = record.value<std::shared_ptr<SBBanner>>();
        if (!banner) continue;
        auto model = std::make_shared<SBBannerModel>(sessionModel, *banner);
        if (shownOnDiscover(model->type())) banners << model;
      }
    }
    return QVariant::fromValue(banners);
  });
}
