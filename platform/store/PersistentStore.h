#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreError.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform::store {

// One SQLite file holding the records of every entity of a model: a table per
// entity, a column per attribute and per to-one relationship. The file is kept in
// WAL mode with full synchronisation, so a crash leaves either the last complete
// save or the one before it, never half of one. Columns of attributes added to the
// model since the file was written are added when it is opened.
class PersistentStore {
 public:
  struct Row {
    long long primaryKey = 0;
    QVariantMap values;               // attribute -> value, as the attribute holds it
    QHash<QString, long long> toOne;  // relationship -> primary key of the related row
    QHash<QString, long long> order;  // relationship -> position among the related row's records
  };

  ~PersistentStore();
  PersistentStore(const PersistentStore&) = delete;
  PersistentStore& operator=(const PersistentStore&) = delete;

  const QString& path() const { return path_; }
  const QString& identifier() const { return identifier_; }
  void setIdentifier(const QString& identifier) { identifier_ = identifier; }

  std::optional<QList<Row>> rows(const EntityDescription& entity, foundation::Error* error);
  long long newPrimaryKey(const EntityDescription& entity);

  bool beginWriting(foundation::Error* error);
  bool writeRow(const EntityDescription& entity, const Row& row, foundation::Error* error);
  bool deleteRow(const EntityDescription& entity, long long primaryKey, foundation::Error* error);
  bool commitWriting(foundation::Error* error);
  void rollbackWriting();

 private:
  friend class StoreCoordinator;

  PersistentStore(std::shared_ptr<const ObjectModel> model, QString path);
  static std::unique_ptr<PersistentStore> open(std::shared_ptr<const ObjectModel> model, const QString& path,
                                               foundation::Error* error);
  bool prepareFile(foundation::Error* error);
  bool updateSchema(foundation::Error* error);
  bool failWith(foundation::Error* error, StoreErrorCode code, const QString& what, const QString& detail);
  // As failWith, unless SQLite could not write because the disk is full: that is
  // said as it is, since the store may well be whole.
  bool failWithSqlError(foundation::Error* error, StoreErrorCode code, const QString& what, const QSqlError& sqlError);
  QSqlQuery& writeQuery(const EntityDescription& entity);

  std::shared_ptr<const ObjectModel> model_;
  QString path_;
  QString identifier_;
  QString connectionName_;
  QSqlDatabase database_;
  QHash<QString, long long> lastPrimaryKeys_;
  std::unique_ptr<QHash<QString, QSqlQuery>> writeQueries_;
};

}  // namespace platform::store
