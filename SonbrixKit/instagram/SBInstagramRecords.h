/*
 * Plain value records for Instagram's answers, each with a JSON table that fills it, and the
 * declarations that let shared pointers to them travel inside a QVariant.
 */
#pragma once

#include "platform/mapping/JsonMap.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>

// An Instagram account as its API answers it.
struct SBInstagramUser {
  QString id;
  QString username;
  QString fullName;
  QString profilePictureUrl;
  QString bio;
  QString website;
  // Integers have no default of their own, so without these zeros a record made by hand would hold
  // undefined counts.
  qint64 mediaCount = 0;
  qint64 followsCount = 0;
  qint64 followedByCount = 0;

  static const platform::mapping::JsonMap<SBInstagramUser>& jsonMap();
  QByteArray archivedData() const;
  static std::shared_ptr<SBInstagramUser> unarchive(const QByteArray& data);
};

// The cursors of a page of Instagram's answers.
struct SBInstagramPagination {
  QString nextMaxTagId;
  QString minTagId;
  QString nextMaxId;
  QString nextMinId;
  static const platform::mapping::JsonMap<SBInstagramPagination>& jsonMap();
};

// Must stay at global scope, outside any namespace, after the record is defined.
Q_DECLARE_METATYPE(std::shared_ptr<SBInstagramUser>)
Q_DECLARE_METATYPE(std::shared_ptr<SBInstagramPagination>)
