/*
 * Maps an entry's type to the localised words of its row through two fixed tables, chosen by whose
 * list the row is in. The same type can read differently: "like" gives "liked your post" in one
 * and "liked this post" in the other, while "follow" is worded only in the first.
 */
#include "SonbrixKit/activity/SBActivityMessages.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

#include <QHash>

namespace {
QString localized(const QHash<QString, QString>& vocabulary, const QString& type) {
  const QString key = vocabulary.value(type);
  // Returning early for an unknown type keeps an empty key out of the localisation lookup.
  return key.isEmpty() ? QString() : SBCoreKitConstants::localizedString(key);
}
}  // namespace

namespace SBActivityMessages {

QString ownMessage(const QString& type) {
  // The table is built on the first call and kept, but the words are localised at each call. Its
  // phrases are lookup keys, so rewording one here also changes the key.
  static const QHash<QString, QString> vocabulary = {
      {QStringLiteral("like"), QStringLiteral("liked your post")},
      {QStringLiteral("follow"), QStringLiteral("started following you")},
      {QStringLiteral("collaboration_request"), QStringLiteral("wants to collab with you")},
      {QStringLiteral("collaboration_accepted"), QStringLiteral("accepted your collab request")},
      {QStringLiteral("collaboration_started"), QStringLiteral("started to collab on your post")},
      {QStringLiteral("collaboration_shared"), QStringLiteral("uploaded a collab and you are in it!")},
      {QStringLiteral("featured"), QStringLiteral("you just got featured!")},
      {QStringLiteral("comment"), QStringLiteral("commented on your post")},
      {QStringLiteral("mention"), QStringLiteral("mentioned you in a comment")},
      {QStringLiteral("promoted"), QStringLiteral("promoted your post")},
  };
  return localized(vocabulary, type);
}

QString followedMessage(const QString& type) {
  // The mention entry has the same key as in ownMessage, so both share one translation.
  static const QHash<QString, QString> vocabulary = {
      {QStringLiteral("like"), QStringLiteral("liked this post")},
      {QStringLiteral("featured"), QStringLiteral("just got featured!")},
      {QStringLiteral("comment"), QStringLiteral("commented on this post")},
      {QStringLiteral("mention"), QStringLiteral("mentioned you in a comment")},
      {QStringLiteral("promoted"), QStringLiteral("promoted this post")},
  };
  return localized(vocabulary, type);
}

}  // namespace SBActivityMessages
