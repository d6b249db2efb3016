/*
 * Filters the values that go into a song dictionary and forwards finished dictionaries to the
 * default notification centre.
 */
#include "studio/songs/SBMusicSongDictionary.h"

#include "platform/foundation/NotificationCenter.h"

#include <QUrl>

namespace {

bool holdsValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  switch (value.typeId()) {
    case QMetaType::QString:
      return !value.toString().isEmpty();
    case QMetaType::QUrl:
      return !value.toUrl().isEmpty();
    case QMetaType::QVariantList:
      return !value.toList().isEmpty();
    case QMetaType::QVariantMap:
      return !value.toMap().isEmpty();
    // Numbers and booleans end up here, so 0 and false count as values and are stored.
    default:
      return true;
  }
}

}  // namespace

void SBMusicSongDictionary::insertValue(QVariantMap& dictionary, const QString& key, const QVariant& value) {
  // An empty value is skipped, not removed: an entry already under the key stays.
  if (holdsValue(value)) dictionary.insert(key, value);
}

void SBMusicSongDictionary::post(const QString& notification, const void* sender, const QVariantMap& dictionary) {
  platform::foundation::NotificationCenter::defaultCenter().post(notification, sender, dictionary);
}
