#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace platform::store {

class EntityDescription;
class ObjectContext;
class PersistentStore;

// One record of an entity, living in one context. Attribute values are read and
// written by key; every write through `setValue` is announced to the subclass
// hooks, while `setPrimitiveValue` changes the value silently. Relationships hold
// other records of the same context.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
 public:
  using Pointer = std::shared_ptr<ManagedObject>;

  virtual ~ManagedObject();
  ManagedObject(const ManagedObject&) = delete;
  ManagedObject& operator=(const ManagedObject&) = delete;

  const EntityDescription& entity() const { return *entity_; }
  // None once the record's deletion has been saved or its store was removed.
  ObjectContext* context() const { return context_; }
  // The store the record was read from or assigned to; none until then.
  PersistentStore* persistentStore() const { return store_; }

  bool isInserted() const;
  bool isDeleted() const;
  bool isUpdated() const { return !changedValues().isEmpty(); }
  // Attributes and to-one relationships whose values differ from the last saved
  // ones, by key (a to-one relationship as its record's address).
  QVariantMap changedValues() const;

  QVariant value(const QString& key) const;
  void setValue(const QString& key, const QVariant& value);
  QVariant primitiveValue(const QString& key) const;
  void setPrimitiveValue(const QString& key, const QVariant& value);

  Pointer relatedObject(const QString& key) const;
  void setRelatedObject(const QString& key, const Pointer& object);
  QList<Pointer> relatedObjects(const QString& key) const;
  void addRelatedObject(const QString& key, const Pointer& object);
  void removeRelatedObject(const QString& key, const Pointer& object);

 protected:
  ManagedObject() = default;

  virtual void awakeFromInsert() {}
  virtual void awakeFromFetch() {}
  virtual void didChangeValueForKey(const QString& key) { (void)key; }

 private:
  friend class ObjectContext;
  friend class PersistentStore;

  void writeAttribute(const QString& key, const QVariant& value, bool notify);
  void linkToOne(const QString& key, ManagedObject* target, bool notify);
  void unlinkToOne(const QString& key);

  const EntityDescription* entity_ = nullptr;
  ObjectContext* context_ = nullptr;
  PersistentStore* store_ = nullptr;
  long long primaryKey_ = 0;                   // row of the record in its store; 0 until saved
  QVariantMap values_;                         // attributes as they are now
  QVariantMap savedValues_;                    // attributes as last saved or read
  QHash<QString, ManagedObject*> toOne_;       // key -> record
  QHash<QString, ManagedObject*> savedToOne_;  // key -> record as last saved
  QHash<QString, QList<ManagedObject*>> toMany_;
  bool positionChanged_ = false;  // its place among a related record's records moved
};

}  // namespace platform::store
