/*
 * Reads and writes a record's values and links, and tells what differs from the last save. Links
 * are changed here from their to-one end: `linkToOne` sets it and adjusts the owner's to-many list
 * in the same step, so the two ends agree, and the to-many methods go through it. Links are raw
 * pointers; the context's list of records keeps alive what they point to.
 */
#include "platform/store/ManagedObject.h"
#include "platform/store/Logging.h"

#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

namespace platform::store {

ManagedObject::~ManagedObject() = default;

bool ManagedObject::isInserted() const { return context_ && context_->inserted_.contains(this); }

bool ManagedObject::isDeleted() const { return context_ && context_->deleted_.contains(this); }

QVariantMap ManagedObject::changedValues() const {
  QVariantMap changed;
  for (const AttributeDescription& attribute : entity_->attributes) {
    const QVariant now = values_.value(attribute.name);
    // A cleared attribute counts too: saved as "a" and now absent, it goes in with an invalid
    // value.
    if (now != savedValues_.value(attribute.name)) changed.insert(attribute.name, now);
  }
  for (const RelationshipDescription& relationship : entity_->relationships) {
    // A change to a to-many list shows up in its members instead, as their changed to-one link or
    // their `positionChanged_`.
    if (relationship.toMany) continue;
    ManagedObject* now = toOne_.value(relationship.name);
    if (now != savedToOne_.value(relationship.name)) {
      changed.insert(relationship.name, QVariant::fromValue(reinterpret_cast<quintptr>(now)));
    }
  }
  return changed;
}

QVariant ManagedObject::value(const QString& key) const { return values_.value(key); }

void ManagedObject::setValue(const QString& key, const QVariant& value) { writeAttribute(key, value, true); }

QVariant ManagedObject::primitiveValue(const QString& key) const { return values_.value(key); }

void ManagedObject::setPrimitiveValue(const QString& key, const QVariant& value) { writeAttribute(key, value, false); }

void ManagedObject::writeAttribute(const QString& key, const QVariant& value, bool notify) {
  const AttributeDescription* attribute = entity_->attribute(key);
  if (!attribute) {
    qCWarning(lcStore, "%s has no attribute \"%s\"", qPrintable(entity_->name), qPrintable(key));
    return;
  }
  const QVariant normalized = attribute->normalized(value);
  // A null or invalid value is a plain request to clear the attribute and gets no warning; a value
  // that cannot be converted clears it as well, but is logged.
  if (value.isValid() && !value.isNull() && !normalized.isValid()) {
    qCWarning(lcStore, "%s.%s cannot hold a value of type %s; it is cleared", qPrintable(entity_->name),
              qPrintable(key), value.typeName());
  }
  if (normalized.isValid()) {
    values_.insert(key, normalized);
  } else {
    // No value is stored as no entry, so an attribute that was never set and one that was cleared
    // compare equal in `changedValues`.
    values_.remove(key);
  }
  // The hook runs even when the new value equals the old one.
  if (notify) didChangeValueForKey(key);
}

ManagedObject::Pointer ManagedObject::relatedObject(const QString& key) const {
  ManagedObject* target = toOne_.value(key);
  return target ? target->shared_from_this() : nullptr;
}

void ManagedObject::setRelatedObject(const QString& key, const Pointer& object) { linkToOne(key, object.get(), true); }

QList<ManagedObject::Pointer> ManagedObject::relatedObjects(const QString& key) const {
  QList<Pointer> related;
  for (ManagedObject* member : toMany_.value(key)) related << member->shared_from_this();
  return related;
}

void ManagedObject::addRelatedObject(const QString& key, const Pointer& object) {
  const RelationshipDescription* relationship = entity_->relationship(key);
  // The link is made from the member's end, which also takes the member out of the list of any
  // earlier owner. An unknown or to-one key, or a null object, changes nothing.
  if (relationship && relationship->toMany && object) object->linkToOne(relationship->inverse, this, true);
}

void ManagedObject::removeRelatedObject(const QString& key, const Pointer& object) {
  const RelationshipDescription* relationship = entity_->relationship(key);
  // Without the check of the current owner, this would cut a member loose from some other record.
  if (relationship && relationship->toMany && object && object->toOne_.value(relationship->inverse) == this) {
    object->linkToOne(relationship->inverse, nullptr, true);
  }
}

void ManagedObject::linkToOne(const QString& key, ManagedObject* target, bool notify) {
  const RelationshipDescription* relationship = entity_->relationship(key);
  if (!relationship || relationship->toMany) {
    qCWarning(lcStore, "%s has no to-one relationship \"%s\"", qPrintable(entity_->name), qPrintable(key));
    return;
  }
  // Links are raw pointers kept alive by one context, so a record of another context is refused
  // and the old link stays.
  if (target && (target->context_ != context_ || target->entity_->name != relationship->destination)) {
    qCWarning(lcStore, "%s.%s cannot hold a record of another context or entity", qPrintable(entity_->name),
              qPrintable(key));
    return;
  }
  ManagedObject* previous = toOne_.value(key);
  // Setting the same target again keeps the record's place in the list and calls no hook.
  if (previous == target) return;
  if (previous) {
    QList<ManagedObject*>& siblings = previous->toMany_[relationship->inverse];
    const qsizetype index = siblings.indexOf(this);
    siblings.removeAt(index);
    // The records behind the gap move up by one and must be written again, since each row stores
    // its own place: taking A out of [A, B, C] moves B from 1 to 0 and C from 2 to 1.
    for (qsizetype i = index; i < siblings.size(); ++i) siblings[i]->positionChanged_ = true;
  }
  if (target) {
    target->toMany_[relationship->inverse] << this;
    toOne_.insert(key, target);
  } else {
    toOne_.remove(key);
  }
  // Hooks wait until both ends are updated, so they see the finished link.
  if (!notify) return;
  didChangeValueForKey(key);
  if (previous) previous->didChangeValueForKey(relationship->inverse);
  if (target) target->didChangeValueForKey(relationship->inverse);
}

// Cuts the link for a record whose store is going away. It clears the saved link too, so the cut
// does not count as a change to save, and it calls no hooks and marks no siblings as moved.
void ManagedObject::unlinkToOne(const QString& key) {
  if (ManagedObject* target = toOne_.value(key)) {
    target->toMany_[entity_->relationship(key)->inverse].removeAll(this);
  }
  toOne_.remove(key);
  savedToOne_.remove(key);
}

}  // namespace platform::store
