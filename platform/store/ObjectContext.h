#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::store {

class PersistentStore;
class StoreCoordinator;

// The working set of records, confined to the main thread. Records are inserted
// here, read from the coordinator's stores on the first fetch after a store is
// added, changed in memory, and written to their stores by `save`, all stores in
// one go: a save that fails leaves every change pending.
class ObjectContext {
 public:
  // Posted after each successful save; sender: the context; user info: the
  // numbers of records "inserted", "updated" and "deleted".
  static inline const QString didSaveNotification = QStringLiteral("ObjectContextDidSaveNotification");

  using Pointer = ManagedObject::Pointer;
  using Factory = std::function<Pointer()>;

  explicit ObjectContext(std::shared_ptr<StoreCoordinator> coordinator);
  ~ObjectContext();
  ObjectContext(const ObjectContext&) = delete;
  ObjectContext& operator=(const ObjectContext&) = delete;

  StoreCoordinator& coordinator() const { return *coordinator_; }

  // Records of an entity are made by its factory; plain managed objects otherwise.
  void registerClass(const QString& entityName, Factory factory);

  // None for an entity the model does not declare.
  Pointer insertNewObject(const QString& entityName);
  // Makes a new record go to `store` when saved; otherwise it goes to the store of
  // the record it belongs to, else to the first store.
  void assignObject(const Pointer& object, PersistentStore* store);
  // Every record of the entity, unsaved insertions included, deletions excluded.
  // A store that cannot be read fills `error`; the records of the others are returned.
  QList<Pointer> fetchAll(const QString& entityName, foundation::Error* error = nullptr);
  // Whether a fetch found `store` unreadable: its records are missing from every fetch,
  // though only the first one said so.
  bool couldNotRead(const PersistentStore* store) const { return unreadableStores_.contains(store); }
  // Deletes the record now (relationships are cut or cascaded) and from its store on the next save.
  void deleteObject(const Pointer& object);

  bool hasChanges() const;
  QList<Pointer> insertedObjects() const;
  QList<Pointer> updatedObjects() const;
  QList<Pointer> deletedObjects() const;

  bool save(foundation::Error* error = nullptr);

 private:
  friend class ManagedObject;
  friend class StoreCoordinator;

  // A record of the entity from its factory, belonging to this context but not yet registered.
  Pointer makeObject(const EntityDescription& entity);
  bool loadStore(PersistentStore* store, foundation::Error* error);
  void forgetStore(PersistentStore* store);
  void detach(ManagedObject* object);
  PersistentStore* destinationStore(ManagedObject* object, int depth = 0) const;
  QList<ManagedObject*> rowsToWrite() const;
  bool writeChanges(const QList<ManagedObject*>& writes, const QList<ManagedObject*>& removals,
                    foundation::Error* error);
  void markSaved(const QList<ManagedObject*>& writes);

  std::shared_ptr<StoreCoordinator> coordinator_;
  QHash<QString, Factory> factories_;
  std::vector<Pointer> objects_;  // every registered record, in registration order
  QList<ManagedObject*> inserted_;
  QList<ManagedObject*> deleted_;
  QSet<PersistentStore*> loadedStores_;
  QSet<const PersistentStore*> unreadableStores_;
};

}  // namespace platform::store
