/*
 * Splits a take's metadata and puts it together again: recordedPart strips the keys tied to files,
 * toText and fromText carry the rest through JSON, and metadata adds the files and duration back,
 * but no poster.
 */
#include "studio/project/SBPendingTake.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace SBPendingTake {

QVariantMap recordedPart(const QVariantMap& metadata) {
  QVariantMap recorded = metadata;
  for (const QString& key : {videoURLKey, audioURLKey, durationKey, posterImageKey}) recorded.remove(key);
  return recorded;
}

QVariantMap metadata(QVariantMap recorded, const QUrl& video, const QUrl& audio, double duration) {
  recorded.insert(videoURLKey, video);
  if (audio.isEmpty()) {
    // An audioURLKey already in the map would stay; recordedPart strips it beforehand.
    for (const QString& key : {recordedAudioStartTimeKey, recordedStereoAudioKey}) recorded.remove(key);
  } else {
    recorded.insert(audioURLKey, audio);
  }
  // A recorded start time is kept; only a missing one becomes 0.
  if (!recorded.contains(startTimeKey)) recorded.insert(startTimeKey, 0.0);
  recorded.insert(durationKey, duration);
  return recorded;
}

QByteArray toText(const QVariantMap& recorded) {
  // Compact JSON escapes every tab and line end inside its strings.
  return QJsonDocument(QJsonObject::fromVariantMap(recorded)).toJson(QJsonDocument::Compact);
}

QVariantMap fromText(const QByteArray& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text);
  return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

}  // namespace SBPendingTake
