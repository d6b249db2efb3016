#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ObjectModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace platform::store {

class ObjectContext;
class PersistentStore;

// The stores of one model. Contexts built over the coordinator read and save
// records through it; removing a store drops its records from those contexts.
class StoreCoordinator {
 public:
  explicit StoreCoordinator(std::shared_ptr<const ObjectModel> model);
  ~StoreCoordinator();
  StoreCoordinator(const StoreCoordinator&) = delete;
  StoreCoordinator& operator=(const StoreCoordinator&) = delete;

  const ObjectModel& model() const { return *model_; }

  // Opens (or creates) the SQLite store at `path`, whose folder must exist; none
  // with `error` filled when the file cannot be opened, is damaged, or is already added.
  PersistentStore* addStore(const QString& path, foundation::Error* error);
  void removeStore(PersistentStore* store);
  QList<PersistentStore*> stores() const;
  PersistentStore* storeWithIdentifier(const QString& identifier) const;

 private:
  friend class ObjectContext;

  std::shared_ptr<const ObjectModel> model_;
  std::vector<std::unique_ptr<PersistentStore>> stores_;
  QList<ObjectContext*> contexts_;
};

}  // namespace platform::store
