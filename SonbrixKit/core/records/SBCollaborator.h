#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <memory>

// A user who recorded into a post.
class SBCollaborator {
 public:
  QString profileID;
  QUrl profileImageUrl;
  QString username;

  // A collaborator known only by its profile id.
  static std::shared_ptr<SBCollaborator> withProfileID(const QString& profileID);

  static const platform::mapping::JsonMap<SBCollaborator>& jsonMap();
};
