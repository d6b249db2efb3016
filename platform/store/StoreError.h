#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::store {

inline const QString errorDomain = QStringLiteral("platform.store");

enum StoreErrorCode {
  ModelInvalid = 1,
  StoreOpenFailed = 2,
  StoreDamaged = 3,
  SaveFailed = 4,
  NoStoreForObject = 5,
};

// Fills `error`, when given, and returns false, so callers can `return fail(...)`.
inline bool fail(foundation::Error* error, StoreErrorCode code, const QString& description) {
  if (error) *error = foundation::Error::make(errorDomain, code, description);
  return false;
}

}  // namespace platform::store
