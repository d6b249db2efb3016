#pragma once

#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform::foundation {
struct Error;
}
namespace platform::store {
class ObjectContext;
class StoreCoordinator;
}  // namespace platform::store

// Base of the studio's persisted records. All records live in one shared context
// on the main thread; any change schedules one commit on the next turn of the
// main loop, and a commit stamps `lastModified` on every changed record.
class SBAsset : public platform::store::ManagedObject {
 public:
  static inline const QString vocalyneEntityName = QStringLiteral("SBVocalyneAsset");
  static inline const QString clipEntityName = QStringLiteral("SBClipAsset");
  // Posted on the main thread when a project store could not be opened, created or
  // saved; user info: "operation" ("open", "create" or "save"), "error" (the
  // description), and the error's "domain" and "code". Changes that could not be
  // saved stay pending.
  static inline const QString storeErrorNotification = QStringLiteral("SBAssetStoreErrorNotification");
  static inline const QString storeErrorDomainKey = QStringLiteral("domain");
  static inline const QString storeErrorCodeKey = QStringLiteral("code");

  static platform::store::ObjectContext& managedObjectContext();
  static void reloadManagedObjectContext();
  static platform::store::StoreCoordinator& persistentStoreCoordinator();

  // "<Library>/Application Support/Documents", created when missing; empty when it cannot be made.
  static QUrl URLForProjectDirectory();
  // The store file of every project folder that holds one, in listing order.
  static QList<QUrl> URLForMediaProjects();
  static QString getUniqueIdentifier();
  static std::shared_ptr<SBAsset> newAsset(const QString& entityName);

  QDateTime lastModified() const;
  void setLastModified(const QDateTime& date);

  // Saves every pending change of the shared context now; once saved, the files the
  // changes replaced are deleted.
  void commit();
  virtual void discard();

  // Deletes `file` after the next successful save: until then the store on disk may
  // still name it, and a program ended in between must find it whole. A file the
  // start sweep finds unnamed is removed then. Reloading the context drops the
  // changes that replaced it, so it stays. Main thread.
  static void removeAfterSave(const QUrl& file);

  static void reportStoreError(const QString& operation, const platform::foundation::Error& error);

 protected:
  void awakeFromInsert() override;
  void didChangeValueForKey(const QString& key) override;

 private:
  bool commitScheduled_ = false;
};
