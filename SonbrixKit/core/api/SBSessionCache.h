#pragma once

#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"
#include "platform/reactive/Subject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

// What the signed-in user liked and followed during this process, so every like and
// follow button shows the same state, and small items handed from one part of the
// library to another (a push opened before its screen existed, under `pushKey`).
//
// Safe from any thread: the sets and items are locked, and membership signals
// deliver every change on the main scheduler, in the order of the changes. A new
// membership signal starts from the state its subscribers have been told, so a
// change still on its way to the main scheduler is not told twice.
class SBSessionCache : public std::enable_shared_from_this<SBSessionCache> {
 public:
  static inline const QString likeType = QStringLiteral("like");
  static inline const QString followType = QStringLiteral("follow");
  static inline const QString pushKey = QStringLiteral("push");

  // A membership set before the service answered, which `rollback` undoes.
  struct Change {
    QString id;
    QString type;
    bool wasMember = false;
  };

  static std::shared_ptr<SBSessionCache> create(
      std::shared_ptr<platform::reactive::Scheduler> mainScheduler = platform::reactive::Scheduler::main());

  // Forgets every id and item; live membership signals keep their last value.
  void clear();

  // Types other than "like" and "follow" change nothing.
  void add(const QString& id, const QString& type);
  void remove(const QString& id, const QString& type);
  bool contains(const QString& id, const QString& type) const;
  // Sets the membership and remembers the previous one.
  Change change(const QString& id, const QString& type, bool member);
  void rollback(const Change& change);

  // Booleans: the membership at subscription, then, on the main scheduler, every
  // later add (true) or remove (false) of this id and type.
  platform::reactive::Signal idChanged(const QString& id, const QString& type) const;

  void cacheItem(const QVariant& item, const QString& key);
  QVariant getItemForKey(const QString& key) const;
  void removeItemForKey(const QString& key);
  // The item removed in one step, so two readers never both take it.
  QVariant takeItemForKey(const QString& key);

  // A like or following count one up or down; never below 0, none stays none.
  static std::optional<qint64> incrementedCount(std::optional<qint64> count);
  static std::optional<qint64> decrementedCount(std::optional<qint64> count);

 private:
  explicit SBSessionCache(std::shared_ptr<platform::reactive::Scheduler> mainScheduler);
  void setMember(const QString& id, const QString& type, bool member);
  // On the main scheduler: records a change as told, then tells it.
  void deliver(const QString& id, const QString& type, bool member);

  struct MembershipChange {
    QString id;
    QString type;
    bool member;
  };

  std::shared_ptr<platform::reactive::Scheduler> mainScheduler_;
  mutable std::mutex mutex_;
  QHash<QString, QSet<QString>> types_;      // type → ids
  QHash<QString, QSet<QString>> delivered_;  // the same as subscribers have been told it
  QHash<QString, QVariant> items_;
  platform::reactive::Subject changes_;  // MembershipChange as QVariant, on the main scheduler
};
