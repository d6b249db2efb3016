/*
 * Owns the records of one working set and carries them between memory and the stores. The first
 * fetch loads each store whole and links its records; later edits, insertions and deletions stay
 * in memory until `save`. That picks a store for new records, writes the rows in one transaction
 * per store, and only then takes the present state as the saved one. `inserted_` and `deleted_`
 * hold raw pointers into `objects_`, so a record must leave them before it leaves `objects_`.
 */
#include "platform/store/ObjectContext.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "platform/store/StoreError.h"

#include <algorithm>

namespace platform::store {

namespace {

QList<ObjectContext::Pointer> pointersTo(const QList<ManagedObject*>& objects) {
  QList<ObjectContext::Pointer> pointers;
  for (ManagedObject* object : objects) pointers << object->shared_from_this();
  return pointers;
}

}  // namespace

ObjectContext::ObjectContext(std::shared_ptr<StoreCoordinator> coordinator) : coordinator_(std::move(coordinator)) {
  // The coordinator holds a raw pointer to the context, which the destructor takes back; the
  // shared pointer keeps the coordinator there until then.
  coordinator_->contexts_ << this;
}

ObjectContext::~ObjectContext() {
  coordinator_->contexts_.removeAll(this);
  // Records kept elsewhere outlive the context; they keep their values but no
  // links to records that go with it.
  for (const Pointer& object : objects_) {
    object->context_ = nullptr;
    object->store_ = nullptr;
    object->toOne_.clear();
    object->savedToOne_.clear();
    object->toMany_.clear();
  }
}

void ObjectContext::registerClass(const QString& entityName, Factory factory) {
  factories_.insert(entityName, std::move(factory));
}

ObjectContext::Pointer ObjectContext::makeObject(const EntityDescription& entity) {
  const auto factory = factories_.find(entity.name);
  // An entity without a registered class gets a plain record.
  Pointer object = factory != factories_.end() ? (*factory)() : Pointer(new ManagedObject);
  object->entity_ = &entity;
  object->context_ = this;
  return object;
}

ObjectContext::Pointer ObjectContext::insertNewObject(const QString& entityName) {
  const EntityDescription* entity = coordinator_->model().entity(entityName);
  if (!entity) return nullptr;
  Pointer object = makeObject(*entity);
  objects_.push_back(object);
  inserted_ << object.get();
  // Called last, so the hook finds the record with its entity and context set and already counted
  // as inserted.
  object->awakeFromInsert();
  return object;
}

void ObjectContext::assignObject(const Pointer& object, PersistentStore* store) {
  // A record that has been saved stays in its store; the request is then ignored. A null store
  // undoes an earlier choice and leaves it to `save`.
  if (object && object->context_ == this && inserted_.contains(object.get())) object->store_ = store;
}

QList<ObjectContext::Pointer> ObjectContext::fetchAll(const QString& entityName, foundation::Error* error) {
  for (PersistentStore* store : coordinator_->stores()) {
    // Loads the records of every entity, not just the one asked for, because links cross entities.
    // A store that fails does not stop the others: their records are still returned, with `error`
    // passed to the failed load.
    if (!loadedStores_.contains(store)) loadStore(store, error);
  }
  QList<Pointer> result;
  for (const Pointer& object : objects_) {
    if (object->entity_->name == entityName && !deleted_.contains(object.get())) result << object;
  }
  return result;
}

bool ObjectContext::loadStore(PersistentStore* store, foundation::Error* error) {
  const ObjectModel& model = coordinator_->model();
  struct Loaded {
    Pointer object;
    PersistentStore::Row row;
  };
  QList<Loaded> loaded;
  QHash<QString, QHash<long long, ManagedObject*>> byKey;  // entity -> primary key -> record
  // A store that cannot be read is tried once; its failure is reported, not repeated on every fetch.
  loadedStores_.insert(store);
  for (const EntityDescription& entity : model.entities()) {
    const auto rows = store->rows(entity, error);
    // Nothing has reached `objects_` yet, so the records read before the failure vanish with
    // `loaded`.
    if (!rows) {
      unreadableStores_.insert(store);
      return false;
    }
    for (const PersistentStore::Row& row : *rows) {
      Pointer object = makeObject(entity);
      object->store_ = store;
      object->primaryKey_ = row.primaryKey;
      // Both maps start equal, so a freshly read record does not count as updated.
      object->values_ = object->savedValues_ = row.values;
      byKey[entity.name].insert(row.primaryKey, object.get());
      loaded << Loaded{object, row};
    }
  }

  // Related records join their owners' lists in their stored order.
  QHash<const ManagedObject*, long long> positions;
  QSet<QPair<ManagedObject*, QString>> lists;  // owner, relationship
  // Links need a second pass, since a row may name a record of an entity that is read later. Rows
  // store the to-one end; the to-many lists are rebuilt from it.
  for (const Loaded& item : loaded) {
    for (const RelationshipDescription& relationship : item.object->entity_->relationships) {
      if (relationship.toMany || !item.row.toOne.contains(relationship.name)) continue;
      ManagedObject* target = byKey.value(relationship.destination).value(item.row.toOne.value(relationship.name));
      // A key without a matching record leaves the link empty, both now and as saved, so it is no
      // change.
      if (!target) continue;
      item.object->toOne_.insert(relationship.name, target);
      item.object->savedToOne_.insert(relationship.name, target);
      target->toMany_[relationship.inverse] << item.object.get();
      lists.insert({target, relationship.inverse});
      positions.insert(item.object.get(), item.row.order.value(relationship.name));
    }
  }
  for (const auto& [owner, name] : lists) {
    QList<ManagedObject*>& members = owner->toMany_[name];
    // A stable sort leaves records with equal positions in the order they were read.
    std::stable_sort(members.begin(), members.end(), [&positions](const ManagedObject* a, const ManagedObject* b) {
      return positions.value(a) < positions.value(b);
    });
  }
  for (const Loaded& item : loaded) objects_.push_back(item.object);
  // A separate loop, so that the first hook already finds every record of the store linked and
  // listed. A hook that fetches does not load this store again, as it is already in
  // `loadedStores_`.
  for (const Loaded& item : loaded) item.object->awakeFromFetch();
  return true;
}

void ObjectContext::deleteObject(const Pointer& object) {
  if (!object || object->context_ != this || deleted_.contains(object.get())) return;
  // Marked before the links are followed, so a cascade that comes back to this record stops at the
  // check above.
  deleted_ << object.get();
  for (const RelationshipDescription& relationship : object->entity_->relationships) {
    if (!relationship.toMany) {
      // Takes the record out of its owner's list and marks the siblings behind it as moved.
      object->linkToOne(relationship.name, nullptr, true);
      continue;
    }
    // A copy, because each step takes the member out of the original list. With members [a, b],
    // handling a leaves the owner with [b], while the loop goes on to b.
    const QList<ManagedObject*> related = object->toMany_.value(relationship.name);
    for (ManagedObject* member : related) {
      if (relationship.deleteRule == DeleteRule::Cascade) {
        deleteObject(member->shared_from_this());
      } else {
        // The member survives without an owner and becomes an updated record for the next save.
        member->linkToOne(relationship.inverse, nullptr, true);
      }
    }
  }
}

bool ObjectContext::hasChanges() const {
  if (!inserted_.isEmpty() || !deleted_.isEmpty()) return true;
  // A record that merely moved in its owner's list has no changed value, yet its row must be
  // written again.
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const Pointer& object) { return object->positionChanged_ || object->isUpdated(); });
}

QList<ObjectContext::Pointer> ObjectContext::insertedObjects() const { return pointersTo(inserted_); }

QList<ObjectContext::Pointer> ObjectContext::updatedObjects() const {
  QList<Pointer> updated;
  for (const Pointer& object : objects_) {
    // Records that merely changed place are not listed here, although `save` writes them.
    if (!inserted_.contains(object.get()) && !deleted_.contains(object.get()) && object->isUpdated()) updated << object;
  }
  return updated;
}

QList<ObjectContext::Pointer> ObjectContext::deletedObjects() const { return pointersTo(deleted_); }

// Looks for a store in the record itself, then along its to-one links, then takes the
// coordinator's first; null means there are no stores. A new C that belongs to a new B that
// belongs to A, saved in store S, goes to S: C and B have none, and A answers at depth 2.
PersistentStore* ObjectContext::destinationStore(ManagedObject* object, int depth) const {
  if (object->store_) return object->store_;
  // The limit ends the search when to-one links form a ring.
  if (depth < 8) {
    for (ManagedObject* owner : object->toOne_) {
      if (PersistentStore* store = owner ? destinationStore(owner, depth + 1) : nullptr) return store;
    }
  }
  const QList<PersistentStore*> stores = coordinator_->stores();
  return stores.isEmpty() ? nullptr : stores.first();
}

QList<ManagedObject*> ObjectContext::rowsToWrite() const {
  QList<ManagedObject*> writes;
  for (const Pointer& object : objects_) {
    if (deleted_.contains(object.get())) continue;
    if (inserted_.contains(object.get()) || object->positionChanged_ || object->isUpdated()) writes << object.get();
  }
  return writes;
}

bool ObjectContext::save(foundation::Error* error) {
  if (!hasChanges()) return true;
  // Every new record gets its store before any row is written, because `writeChanges` compares the
  // stores of linked records and groups the work by store.
  for (ManagedObject* object : inserted_) {
    if (deleted_.contains(object)) continue;
    object->store_ = destinationStore(object);
    if (!object->store_) {
      return fail(error, StoreErrorCode::NoStoreForObject,
                  QStringLiteral("A new %1 record has no store to be saved in").arg(object->entity_->name));
    }
  }
  const QList<ManagedObject*> writes = rowsToWrite();
  QList<ManagedObject*> removals;
  for (ManagedObject* object : deleted_) {
    // A key of 0 means the record has no row. One that was inserted and deleted between two saves
    // is thus neither written nor removed.
    if (object->primaryKey_ != 0 && object->store_) removals << object;
  }
  // On failure nothing is marked as saved, so the changes stay pending and a later save tries them
  // again.
  if (!writeChanges(writes, removals, error)) return false;

  const QVariantMap counts{{QStringLiteral("inserted"), inserted_.size()},
                           {QStringLiteral("updated"), writes.size() - inserted_.size()},
                           {QStringLiteral("deleted"), deleted_.size()}};
  markSaved(writes);
  // Posted after `markSaved`, so an observer finds the saved state in place.
  foundation::NotificationCenter::defaultCenter().post(didSaveNotification, this, counts);
  return true;
}

bool ObjectContext::writeChanges(const QList<ManagedObject*>& writes, const QList<ManagedObject*>& removals,
                                 foundation::Error* error) {
  QList<PersistentStore*> stores;
  for (ManagedObject* object : writes + removals) {
    if (!stores.contains(object->store_)) stores << object->store_;
  }
  // Keys are given to all records before the first row is built. A new member may stand before its
  // new owner in `writes`, and its row would otherwise name the owner by key 0. A key given in a
  // save that then fails stays with the record and is used again.
  for (ManagedObject* object : writes) {
    if (object->primaryKey_ == 0) object->primaryKey_ = object->store_->newPrimaryKey(*object->entity_);
  }
  QList<PersistentStore*> begun;
  const auto abandon = [&begun] {
    for (PersistentStore* store : begun) store->rollbackWriting();
    return false;
  };
  for (PersistentStore* store : stores) {
    // A store that could not begin is not yet in `begun`, so `abandon` leaves it alone.
    if (!store->beginWriting(error)) return abandon();
    begun << store;
  }
  for (ManagedObject* object : writes) {
    PersistentStore::Row row;
    row.primaryKey = object->primaryKey_;
    row.values = object->values_;
    for (auto it = object->toOne_.begin(); it != object->toOne_.end(); ++it) {
      ManagedObject* owner = it.value();
      if (!owner) continue;
      // A row names its owner by primary key alone, which finds the owner only within the same
      // store.
      if (owner->store_ != object->store_) {
        fail(error, StoreErrorCode::SaveFailed,
             QStringLiteral("A %1 record and its %2 are in different stores").arg(object->entity_->name, it.key()));
        return abandon();
      }
      row.toOne.insert(it.key(), owner->primaryKey_);
      const QString inverse = object->entity_->relationship(it.key())->inverse;
      // The place in the owner's list is stored with the member, for `loadStore` to sort by: the
      // third member stores 2.
      row.order.insert(it.key(), owner->toMany_.value(inverse).indexOf(object));
    }
    if (!object->store_->writeRow(*object->entity_, row, error)) return abandon();
  }
  // Removals follow the writes, so members that lost their owner to a deletion already have rows
  // without that link.
  for (ManagedObject* object : removals) {
    if (!object->store_->deleteRow(*object->entity_, object->primaryKey_, error)) return abandon();
  }
  for (PersistentStore* store : stores) {
    // Taken out before the commit, so that `abandon` rolls back just the stores whose commit has
    // not been tried yet.
    begun.removeOne(store);
    if (!store->commitWriting(error)) return abandon();
  }
  return true;
}

void ObjectContext::markSaved(const QList<ManagedObject*>& writes) {
  for (ManagedObject* object : writes) {
    object->savedValues_ = object->values_;
    object->savedToOne_ = object->toOne_;
    object->positionChanged_ = false;
  }
  inserted_.clear();
  // The list is emptied before the loop because `detach` removes the record from `deleted_`, which
  // would otherwise change under the iteration.
  const QList<ManagedObject*> deleted = std::exchange(deleted_, {});
  for (ManagedObject* object : deleted) detach(object);
}

void ObjectContext::detach(ManagedObject* object) {
  object->context_ = nullptr;
  object->store_ = nullptr;
  inserted_.removeAll(object);
  deleted_.removeAll(object);
  const auto found =
      std::find_if(objects_.begin(), objects_.end(), [object](const Pointer& p) { return p.get() == object; });
  // Must come last: the context's pointer may be the only one left, and erasing it then destroys
  // the record.
  if (found != objects_.end()) objects_.erase(found);
}

void ObjectContext::forgetStore(PersistentStore* store) {
  // Forgetting both marks lets the store be read afresh if it is fetched from again.
  loadedStores_.remove(store);
  unreadableStores_.remove(store);
  // Collected first, as `detach` erases from `objects_`. Unsaved changes to these records are
  // dropped with them.
  QList<ManagedObject*> leaving;
  for (const Pointer& object : objects_) {
    if (object->store_ == store) leaving << object.get();
  }
  for (ManagedObject* object : leaving) {
    // Links are cut at both ends for all leaving records before any of them is detached, so no
    // record that stays points to one that may be destroyed.
    for (const RelationshipDescription& relationship : object->entity_->relationships) {
      if (!relationship.toMany) {
        object->unlinkToOne(relationship.name);
        continue;
      }
      // `value` returns a copy of the list, which lets `unlinkToOne` shorten the original during
      // the loop.
      for (ManagedObject* member : object->toMany_.value(relationship.name)) member->unlinkToOne(relationship.inverse);
    }
  }
  for (ManagedObject* object : leaving) detach(object);
}

}  // namespace platform::store
