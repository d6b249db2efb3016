/*
 * Builds a date transformer that forgives unreadable text but leaves other JSON kinds, and
 * writing, to the standard date transformer.
 */
#include "SonbrixKit/core/lists/SBActivityDate.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

#include <QDateTime>

platform::mapping::ValueTransformer SBActivityDate::transformer() {
  platform::mapping::ValueTransformer date =
      platform::mapping::ValueTransformer::date(SBCoreKitConstants::dateFormatter());
  // Only non-text values reach `strict`, so text never sets `error`.
  return {[strict = date.fromJson](const QJsonValue& json, platform::foundation::Error* error) -> QVariant {
            if (!json.isString()) return strict(json, error);
            return SBCoreKitConstants::dateFormatter().parse(json.toString());
          },
          date.toJson};
}
