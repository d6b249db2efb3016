/*
 * Owns the open stores of one model and hands out raw pointers to them, good until the store is
 * removed or the coordinator is destroyed. A store comes in through addStore, which refuses a path
 * already open, and goes out through removeStore, which first has the registered contexts forget
 * it.
 */
#include "platform/store/StoreCoordinator.h"

#include "platform/store/ObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreError.h"

#include <QFileInfo>

#include <algorithm>

namespace platform::store {

StoreCoordinator::StoreCoordinator(std::shared_ptr<const ObjectModel> model) : model_(std::move(model)) {}

StoreCoordinator::~StoreCoordinator() = default;

PersistentStore* StoreCoordinator::addStore(const QString& path, foundation::Error* error) {
  // Made absolute before comparing, so a relative path and its absolute form count as the same
  // store.
  const QString canonical = QFileInfo(path).absoluteFilePath();
  const bool added =
      std::any_of(stores_.begin(), stores_.end(), [&](const auto& store) { return store->path() == canonical; });
  if (added) {
    fail(error, StoreErrorCode::StoreOpenFailed, QStringLiteral("The store \"%1\" is already open").arg(canonical));
    return nullptr;
  }
  auto store = PersistentStore::open(model_, canonical, error);
  if (!store) return nullptr;
  stores_.push_back(std::move(store));
  return stores_.back().get();
}

void StoreCoordinator::removeStore(PersistentStore* store) {
  const auto found = std::find_if(stores_.begin(), stores_.end(), [store](const auto& s) { return s.get() == store; });
  // A pointer this coordinator does not hold, null included, is ignored.
  if (found == stores_.end()) return;
  // Contexts must let go while the store is still alive; after the erase the pointer would dangle.
  for (ObjectContext* context : contexts_) context->forgetStore(store);
  stores_.erase(found);
}

QList<PersistentStore*> StoreCoordinator::stores() const {
  QList<PersistentStore*> list;
  for (const auto& store : stores_) list << store.get();
  return list;
}

PersistentStore* StoreCoordinator::storeWithIdentifier(const QString& identifier) const {
  for (const auto& store : stores_) {
    if (store->identifier() == identifier) return store.get();
  }
  return nullptr;
}

}  // namespace platform::store
