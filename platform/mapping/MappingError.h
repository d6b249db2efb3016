#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::mapping {

// Errors of mapping JSON to records: the input did not fit the record's map.
inline const QString mappingErrorDomain = QStringLiteral("platform.mapping");

enum class MappingErrorCode {
  // A value of the wrong JSON type for its property (text where a number belongs).
  WrongType = 1,
  // A value of the right type that does not convert (an address or date that does not parse).
  InvalidValue = 2,
  // Records nested deeper than `maximumNesting`.
  TooDeep = 3,
  // An array of more records than `maximumRecords`.
  TooLarge = 4,
};

// Limits that keep hostile input from exhausting the stack or memory.
inline constexpr int maximumNesting = 32;
inline constexpr qsizetype maximumRecords = 65536;

inline foundation::Error mappingError(MappingErrorCode code, const QString& description) {
  return foundation::Error::make(mappingErrorDomain, static_cast<int>(code), description);
}

// Fills `error`, when given, and answers false, so callers can `return fail(...)`.
inline bool fail(foundation::Error* error, MappingErrorCode code, const QString& description) {
  if (error) *error = mappingError(code, description);
  return false;
}

}  // namespace platform::mapping
