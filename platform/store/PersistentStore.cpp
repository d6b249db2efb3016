/*
 * Keeps the records of a model in one SQLite file, with a table per entity and a row per record.
 * Opening checks the file, asks for write-ahead logging and brings the tables up to the model;
 * after that an entity's rows are read all at once, and rows are written or deleted one at a time.
 * Writes belong between beginWriting and either commitWriting or rollbackWriting, and a row that
 * fails does not roll back by itself. The column list from columnsOf ties the parts together:
 * tables and insert statements are built from it, and writeRow binds its values in the same order.
 */
#include "platform/store/PersistentStore.h"
#include "platform/store/Logging.h"

#include "platform/store/StoreError.h"
#include "platform/store/ValueCoding.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QStorageInfo>

#include <atomic>

namespace platform::store {

namespace {

const QString primaryKeyColumn = QStringLiteral("Z_PK");

// Nothing is escaped, as a name the model accepts holds no double quote. The quotes let an entity
// bear the name of an SQL keyword, such as Order or Group.
QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }
QString toOneColumn(const QString& relationship) { return QStringLiteral("Z_") + relationship; }
QString orderColumn(const QString& relationship) {
  return QStringLiteral("Z_") + relationship + QStringLiteral("_ORDER");
}

// Dates, dictionaries and arrays share TEXT with strings, because toSql writes them as ISO dates
// and encoded text.
QString sqlType(AttributeType type) {
  switch (type) {
    case AttributeType::Integer:
    case AttributeType::Boolean:
      return QStringLiteral("INTEGER");
    case AttributeType::Float:
    case AttributeType::Double:
      return QStringLiteral("REAL");
    case AttributeType::Data:
      return QStringLiteral("BLOB");
    default:
      return QStringLiteral("TEXT");
  }
}

struct Column {
  QString name;
  QString type;
};

// The order is declared on the to-many side but kept by the to-one side, where each record holds
// its own place in the list. If Project.clips is ordered, this is true for Clip.project.
bool isOrderedToOne(const ObjectModel& model, const RelationshipDescription& relationship) {
  const RelationshipDescription* inverse = model.inverse(relationship);
  return inverse && inverse->ordered;
}

// The order of this list is a contract with writeRow, which binds by position: attributes first,
// then each to-one relationship with its order column right behind it. A Clip with a title and an
// ordered project gives title, Z_project, Z_project_ORDER. To-many relationships get no column,
// since the rows at the other end already name their owner.
QList<Column> columnsOf(const ObjectModel& model, const EntityDescription& entity) {
  QList<Column> columns;
  for (const AttributeDescription& attribute : entity.attributes)
    columns << Column{attribute.name, sqlType(attribute.type)};
  for (const RelationshipDescription& relationship : entity.relationships) {
    if (relationship.toMany) continue;
    columns << Column{toOneColumn(relationship.name), QStringLiteral("INTEGER")};
    if (isOrderedToOne(model, relationship))
      columns << Column{orderColumn(relationship.name), QStringLiteral("INTEGER")};
  }
  return columns;
}

// Two kinds of nothing come back: an empty QVariant is written as NULL, while nullopt means that a
// collection could not be encoded and makes writeRow fail with the reason in `problem`.
std::optional<QVariant> toSql(const AttributeDescription& attribute, const QVariant& value, QString* problem) {
  if (!value.isValid()) return QVariant();
  switch (attribute.type) {
    case AttributeType::Date:
      // The text ends in Z for UTC, so fromSql parses it back to the same moment whatever the
      // local time zone is.
      return QVariant(value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case AttributeType::Boolean:
      return QVariant(value.toBool() ? 1 : 0);
    case AttributeType::Dictionary:
    case AttributeType::Array: {
      const auto encoded = ValueCoding::encode(value, problem);
      if (!encoded) return std::nullopt;
      return QVariant(QString::fromUtf8(*encoded));
    }
    default:
      return value;
  }
}

// Undoes toSql and ends in normalized, because SQLite has no booleans or single-precision floats
// of its own. One unreadable collection is logged and reads as none, so it does not cost the
// caller the rest of the row.
QVariant fromSql(const AttributeDescription& attribute, const QVariant& value, const QString& path) {
  if (value.isNull()) return {};
  switch (attribute.type) {
    case AttributeType::Date:
      return attribute.normalized(QDateTime::fromString(value.toString(), Qt::ISODateWithMs));
    case AttributeType::Dictionary:
    case AttributeType::Array: {
      QString problem;
      const auto decoded = ValueCoding::decode(value.toString().toUtf8(), &problem);
      if (!decoded) {
        qCWarning(lcStore, "Store %s: the value of %s cannot be read (%s); it reads as none", qPrintable(path),
                  qPrintable(attribute.name), qPrintable(problem));
        return {};
      }
      return attribute.normalized(*decoded);
    }
    default:
      return attribute.normalized(value);
  }
}

// Room below which a write that fails is taken for a full disk.
constexpr qint64 fullDiskBytes = 1024 * 1024;

// SQLite's "database or disk is full" and the family of "disk I/O error".
bool isWriteFailure(const QSqlError& error) {
  constexpr int sqliteIoError = 10;
  constexpr int sqliteFull = 13;
  // An extended SQLite code carries its primary code in the low byte: 778 is 3 * 256 + 10, so it
  // counts as an I/O error. A code that is not a number turns into 0 and does not match.
  const int primary = error.nativeErrorCode().toInt() & 0xff;
  return primary == sqliteIoError || primary == sqliteFull;
}

// Qt keeps connections in a table by name, and adding one under a name in use replaces the earlier
// connection. The atomic counter keeps the names distinct even when stores are opened on several
// threads.
QString nextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("platform.store.%1").arg(++counter);
}

}  // namespace

PersistentStore::PersistentStore(std::shared_ptr<const ObjectModel> model, QString path)
    : model_(std::move(model)),
      path_(std::move(path)),
      connectionName_(nextConnectionName()),
      writeQueries_(std::make_unique<QHash<QString, QSqlQuery>>()) {}

PersistentStore::~PersistentStore() {
  // The order matters: removeDatabase expects no query or QSqlDatabase handle to refer to the
  // connection any more, so the prepared statements go first, then the handle, then the name.
  writeQueries_.reset();
  database_.close();
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

// The file must be prepared first, as updateSchema works on the connection that prepareFile opens.
// If either fails, the half-opened store is destroyed on return and its connection goes with it.
std::unique_ptr<PersistentStore> PersistentStore::open(std::shared_ptr<const ObjectModel> model, const QString& path,
                                                       foundation::Error* error) {
  std::unique_ptr<PersistentStore> store(new PersistentStore(std::move(model), path));
  if (!store->prepareFile(error) || !store->updateSchema(error)) return nullptr;
  return store;
}

bool PersistentStore::failWith(foundation::Error* error, StoreErrorCode code, const QString& what,
                               const QString& detail) {
  return fail(error, code, QStringLiteral("The store \"%1\" %2: %3").arg(path_, what, detail));
}

// Reports a full disk only when SQLite's error and the free space both point to it. An I/O error
// with 5 GB free keeps the caller's `code`, as its cause lies elsewhere. The space is looked up
// through the folder, since the file itself may not exist yet.
bool PersistentStore::failWithSqlError(foundation::Error* error, StoreErrorCode code, const QString& what,
                                       const QSqlError& sqlError) {
  const QStorageInfo disk(QFileInfo(path_).absolutePath());
  if (isWriteFailure(sqlError) && disk.isValid() && disk.bytesAvailable() < fullDiskBytes) {
    return fail(error, StoreErrorCode::DiskFull,
                QStringLiteral("The disk holding the store \"%1\" is full: %2").arg(path_, sqlError.text()));
  }
  return failWith(error, code, what, sqlError.text());
}

bool PersistentStore::prepareFile(foundation::Error* error) {
  const QFileInfo file(path_);
  if (!file.dir().exists())
    return failWith(error, StoreErrorCode::StoreOpenFailed, QStringLiteral("cannot be opened"),
                    QStringLiteral("its folder does not exist"));
  // SQLite takes an empty file for a new database; ours always hold their tables,
  // unless the last save still waits in the write-ahead log beside them.
  if (file.exists() && file.size() == 0 && !QFileInfo::exists(path_ + QStringLiteral("-wal"))) {
    return failWith(error, StoreErrorCode::StoreDamaged, QStringLiteral("is damaged"),
                    QStringLiteral("the file is empty"));
  }
  database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  database_.setDatabaseName(path_);
  if (!database_.open())
    return failWithSqlError(error, StoreErrorCode::StoreOpenFailed, QStringLiteral("cannot be opened"),
                            database_.lastError());

  QSqlQuery check(database_);
  if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
    return failWithSqlError(error, StoreErrorCode::StoreDamaged, QStringLiteral("is damaged"), check.lastError());
  }
  // quick_check answers with the single row "ok", or with rows describing the damage, the first of
  // which becomes the error's detail.
  if (const QString verdict = check.value(0).toString(); verdict != QLatin1String("ok")) {
    return failWith(error, StoreErrorCode::StoreDamaged, QStringLiteral("is damaged"), verdict);
  }
  // An unfinished statement would hold its read transaction open and stand in the way of the
  // change of journal mode below.
  check.finish();

  QSqlQuery pragma(database_);
  // With FULL the log is synced at each commit, so a committed save outlasts a power cut. The
  // synchronous setting belongs to the connection, not to the file, and has to be made again at
  // every opening.
  if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
      !pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
    return failWithSqlError(error, StoreErrorCode::StoreOpenFailed, QStringLiteral("cannot be opened"),
                            pragma.lastError());
  }
  return true;
}

// All tables change in one transaction, so a failure at the third entity also undoes the first
// two. `ok` guards each step: once a query fails none runs after it, and `query` still holds the
// error to report.
bool PersistentStore::updateSchema(foundation::Error* error) {
  if (!beginWriting(error)) return false;
  for (const EntityDescription& entity : model_->entities()) {
    QSqlQuery query(database_);
    QStringList definitions{quoted(primaryKeyColumn) + QStringLiteral(" INTEGER PRIMARY KEY")};
    const QList<Column> columns = columnsOf(*model_, entity);
    for (const Column& column : columns) definitions << quoted(column.name) + QLatin1Char(' ') + column.type;
    bool ok = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                             .arg(quoted(entity.name), definitions.join(QStringLiteral(", "))));

    QSet<QString> existing;
    ok = ok && query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(entity.name)));
    while (ok && query.next()) existing.insert(query.value(1).toString());
    // CREATE TABLE IF NOT EXISTS leaves an older table as it was, so columns the model has gained
    // are added here. Rows already there hold NULL in them and read as having no value. Columns
    // the model no longer declares are left in place.
    for (const Column& column : columns) {
      if (!ok || existing.contains(column.name)) continue;
      ok = query.exec(
          QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(entity.name), quoted(column.name), column.type));
    }
    ok = ok &&
         query.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoted(primaryKeyColumn), quoted(entity.name))) &&
         query.next();
    if (!ok) {
      // Copied before the rollback, so that the error reported is the one that stopped the update.
      const QSqlError failure = query.lastError();
      rollbackWriting();
      return failWithSqlError(error, StoreErrorCode::StoreOpenFailed, QStringLiteral("cannot be prepared"), failure);
    }
    // MAX over an empty table gives one row holding NULL, which reads as 0, so the first record
    // gets key 1. With a highest key of 41 the next is 42.
    lastPrimaryKeys_.insert(entity.name, query.value(0).toLongLong());
  }
  return commitWriting(error);
}

// An empty list means an empty table, while nullopt means the read failed; rows read before a
// failure are dropped.
std::optional<QList<PersistentStore::Row>> PersistentStore::rows(const EntityDescription& entity,
                                                                 foundation::Error* error) {
  QSqlQuery query(database_);
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoted(entity.name), quoted(primaryKeyColumn)))) {
    failWith(error, StoreErrorCode::StoreDamaged, QStringLiteral("cannot be read"), query.lastError().text());
    return std::nullopt;
  }
  const QSqlRecord record = query.record();
  QList<Row> rows;
  while (query.next()) {
    Row row;
    row.primaryKey = query.value(primaryKeyColumn).toLongLong();
    for (const AttributeDescription& attribute : entity.attributes) {
      const int index = record.indexOf(attribute.name);
      if (index < 0) continue;
      // A value that is absent or unreadable gets no entry in the row, and writeRow turns a
      // missing entry back into NULL.
      if (QVariant value = fromSql(attribute, query.value(index), path_); value.isValid()) {
        row.values.insert(attribute.name, value);
      }
    }
    for (const RelationshipDescription& relationship : entity.relationships) {
      if (relationship.toMany) continue;
      const QVariant target = query.value(toOneColumn(relationship.name));
      if (!target.isNull()) row.toOne.insert(relationship.name, target.toLongLong());
      if (isOrderedToOne(*model_, relationship))
        row.order.insert(relationship.name, query.value(orderColumn(relationship.name)).toLongLong());
    }
    rows << row;
  }
  // next() returns false both at the end and on an error, so without this check a read that broke
  // off halfway would pass for a complete one.
  if (query.lastError().isValid()) {
    failWith(error, StoreErrorCode::StoreDamaged, QStringLiteral("cannot be read"), query.lastError().text());
    return std::nullopt;
  }
  return rows;
}

// Keys are handed out from memory without touching the file. A rollback does not take them back,
// so a failed save may leave gaps in the numbering.
long long PersistentStore::newPrimaryKey(const EntityDescription& entity) {
  long long& last = lastPrimaryKeys_[entity.name];
  return ++last;
}

bool PersistentStore::beginWriting(foundation::Error* error) {
  if (database_.transaction()) return true;
  return failWith(error, StoreErrorCode::SaveFailed, QStringLiteral("cannot be written"), database_.lastError().text());
}

// Prepares the statement on the first write of an entity and reuses it afterwards. The reference
// leads into the hash, and preparing another entity's statement may move it, so it should be used
// at once and not kept.
QSqlQuery& PersistentStore::writeQuery(const EntityDescription& entity) {
  auto found = writeQueries_->find(entity.name);
  if (found != writeQueries_->end()) return *found;
  QStringList names{quoted(primaryKeyColumn)};
  for (const Column& column : columnsOf(*model_, entity)) names << quoted(column.name);
  QStringList placeholders;
  placeholders.fill(QStringLiteral("?"), names.size());
  QSqlQuery query(database_);
  // One statement serves new and changed records alike: a row with the same key is replaced as a
  // whole, so the caller must pass every value and not just the changed ones.
  query.prepare(
      QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
          .arg(quoted(entity.name), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
  return *writeQueries_->insert(entity.name, query);
}

// Needs a transaction begun by the caller, who must also roll back when this returns false.
bool PersistentStore::writeRow(const EntityDescription& entity, const Row& row, foundation::Error* error) {
  QSqlQuery& query = writeQuery(entity);
  int position = 0;
  query.bindValue(position++, row.primaryKey);
  for (const AttributeDescription& attribute : entity.attributes) {
    QString problem;
    const auto value = toSql(attribute, row.values.value(attribute.name), &problem);
    if (!value) {
      return failWith(error, StoreErrorCode::SaveFailed,
                      QStringLiteral("cannot keep %1.%2").arg(entity.name, attribute.name), problem);
    }
    query.bindValue(position++, *value);
  }
  for (const RelationshipDescription& relationship : entity.relationships) {
    if (relationship.toMany) continue;
    const auto target = row.toOne.find(relationship.name);
    // An absent target is bound as an explicit NULL. The statement is reused, so a skipped
    // position would keep the value of the row written before and shift the ones that follow.
    query.bindValue(position++, target == row.toOne.end() ? QVariant() : QVariant(*target));
    if (isOrderedToOne(*model_, relationship)) query.bindValue(position++, row.order.value(relationship.name));
  }
  if (query.exec()) return true;
  return failWith(error, StoreErrorCode::SaveFailed, QStringLiteral("cannot be written"), query.lastError().text());
}

// Deleting a key that has no row succeeds. The tables declare no foreign keys, so rows that point
// at the deleted one keep its key until they are written again.
bool PersistentStore::deleteRow(const EntityDescription& entity, long long primaryKey, foundation::Error* error) {
  QSqlQuery query(database_);
  query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(entity.name), quoted(primaryKeyColumn)));
  query.addBindValue(primaryKey);
  if (query.exec()) return true;
  return failWith(error, StoreErrorCode::SaveFailed, QStringLiteral("cannot be written"), query.lastError().text());
}

bool PersistentStore::commitWriting(foundation::Error* error) {
  if (database_.commit()) return true;
  // The message is taken before the rollback, which may replace the connection's last error. The
  // rollback itself is needed because a failed commit can leave the transaction open, and the next
  // beginWriting would then fail.
  const QString detail = database_.lastError().text();
  rollbackWriting();
  return failWith(error, StoreErrorCode::SaveFailed, QStringLiteral("cannot be written"), detail);
}

void PersistentStore::rollbackWriting() { database_.rollback(); }

}  // namespace platform::store
