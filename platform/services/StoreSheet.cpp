/*
 * Answers store requests by writing them to the log; it opens no page or prompt itself.
 */
#include "platform/services/StoreSheet.h"

namespace platform::services {

namespace {
const QString itemKey = QStringLiteral("itemIdentifier");
}  // namespace

StoreSheet& StoreSheet::shared() {
  static StoreSheet sheet;
  return sheet;
}

bool StoreSheet::loadProduct(const QString& itemIdentifier) {
  log_.record(QStringLiteral("loadProduct"), {{itemKey, itemIdentifier}});
  // An empty identifier is still logged, then reported as unknown.
  return !itemIdentifier.isEmpty();
}

void StoreSheet::showProduct(const QString& itemIdentifier) {
  log_.record(QStringLiteral("showProduct"), {{itemKey, itemIdentifier}});
}

void StoreSheet::requestReview() { log_.record(QStringLiteral("requestReview"), {}); }

}  // namespace platform::services
