/*
 * Keeps one table of makers by kind for the whole process, filled by `install` and read by `make`,
 * with a mutex around each access.
 */
#include "SonbrixKit/social/models/SBFeatureModels.h"

#include "SonbrixKit/social/models/Logging.h"

#include <map>
#include <mutex>

namespace {

struct Makers {
  std::mutex mutex;
  std::map<SBFeatureModels::Kind, SBFeatureModels::Maker> byKind;
};

Makers& makers() {
  static Makers shared;
  return shared;
}

}  // namespace

void SBFeatureModels::install(Kind kind, Maker maker) {
  Makers& all = makers();
  std::lock_guard lock(all.mutex);
  // A second install for the same kind replaces the first.
  all.byKind[kind] = std::move(maker);
}

std::shared_ptr<SBBaseModel> SBFeatureModels::make(Kind kind, std::shared_ptr<SBSessionModel> sessionModel,
                                                   const QVariant& subject) {
  Maker maker;
  {
    // The maker is copied out and called after the lock is released, so a maker may itself call
    // `make` without deadlocking.
    Makers& all = makers();
    std::lock_guard lock(all.mutex);
    const auto found = all.byKind.find(kind);
    if (found != all.byKind.end()) maker = found->second;
  }
  if (!maker) {
    qCWarning(lcSonbrixSocial) << "No model installed for kind" << static_cast<int>(kind);
    return nullptr;
  }
  return maker(std::move(sessionModel), subject);
}
