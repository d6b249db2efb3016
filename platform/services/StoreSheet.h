#pragma once

#include "platform/services/ServiceLog.h"

namespace platform::services {

// The app store: product pages of other apps and review prompts. Every request is
// recorded in "store.jsonl".
class StoreSheet {
 public:
  static StoreSheet& shared();

  // Looks up a product; answers whether it is known (any non-empty identifier is).
  bool loadProduct(const QString& itemIdentifier);
  void showProduct(const QString& itemIdentifier);
  // Asks the store to prompt for a review of this app.
  void requestReview();
  ServiceLog& log() { return log_; }

 private:
  ServiceLog log_{QStringLiteral("store.jsonl")};
};

}  // namespace platform::services