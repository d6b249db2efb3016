/*
 * Holds a flow's final value and derives the cancelled flag from it on construction.
 */
#include "SonbrixKit/core/SBSessionResult.h"

#include "SonbrixKit/core/SBErrorDomain.h"

SBSessionResult::SBSessionResult(QVariant result) : result_(std::move(result)) {
  // The exact type comparison excludes values merely convertible to Error.
  sessionWasEndedByUser_ = result_.canConvert<platform::foundation::Error>() &&
                           result_.metaType() == QMetaType::fromType<platform::foundation::Error>() &&
                           SBErrorDomain::wasCanceled(result_.value<platform::foundation::Error>());
}
