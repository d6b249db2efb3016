#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::store {

// Errors of the object store: its model, its files, saving.
inline const QString storeErrorDomain = QStringLiteral("platform.store");

enum class StoreErrorCode {
  ModelInvalid = 1,
  StoreOpenFailed = 2,
  StoreDamaged = 3,
  SaveFailed = 4,
  NoStoreForObject = 5,
  DiskFull = 6,  // the disk holding the store has no room left; the store itself may be whole
};

inline foundation::Error storeError(StoreErrorCode code, const QString& description) {
  return foundation::Error::make(storeErrorDomain, static_cast<int>(code), description);
}

// Fills `error`, when given, and returns false, so callers can `return fail(...)`.
inline bool fail(foundation::Error* error, StoreErrorCode code, const QString& description) {
  if (error) *error = storeError(code, description);
  return false;
}

}  // namespace platform::store
