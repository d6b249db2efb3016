#pragma once

#include "platform/mapping/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// An outside-network account linked to a profile. Its JSON form always holds all
// three keys; a value the account lacks is written as null.
class QXKService {
 public:
  static inline const QString instagram = QStringLiteral("instagram");
  static inline const QString vineV2 = QStringLiteral("VineV2");

  QString id;        // "personID"
  QString name;      // the network's name, "service"
  QString username;  // the account name there

  // Without an id, the id is the signed-in user's id followed by the network name
  // (user abc linking "instagram" gets "abcinstagram"); with nobody signed in
  // (`signedInUserId` null) it stays null.
  static std::shared_ptr<QXKService> serviceWithId(const QString& id, const QString& name, const QString& username,
                                                   const QString& signedInUserId);

  QJsonObject json() const;

  static const platform::mapping::JsonMap<QXKService>& jsonMap();
};
