#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// The recording metadata of a take waiting in its cell to be accepted, as the project
// keeps it. One take comes from the camera view's save, another from a run that ended
// before that save, which the next start offers back from what the journal kept of it:
// both are built here, so that the accept places either one's picture and sound alike.
namespace SBPendingTake {

// The keys of the recording metadata.
inline const QString videoURLKey = QStringLiteral("videoURL");
inline const QString spotIDKey = QStringLiteral("spotID");
inline const QString useFasterRecordPathKey = QStringLiteral("useFasterRecordPath");
inline const QString hasSkippedFrameKey = QStringLiteral("hasSkippedFrame");
inline const QString videoFrameDurationKey = QStringLiteral("videoFrameDuration");
inline const QString recordedVideoStartTimeKey = QStringLiteral("recordedVideoStartTime");
inline const QString posterImageKey = QStringLiteral("vocalynePosterImage");
inline const QString recordedAudioStartTimeKey = QStringLiteral("recordedAudioStartTime");
inline const QString audioURLKey = QStringLiteral("audioURL");
inline const QString recordedStereoAudioKey = QStringLiteral("recordedStereoAudio");
inline const QString startTimeKey = QStringLiteral("startTime");
inline const QString durationKey = QStringLiteral("duration");
inline const QString capturedFrameMetaKey = QStringLiteral("capturedFrameMeta");
inline const QString otherCellsTimingKey = QStringLiteral("otherCellsTiming");

// What a take's recording says of itself once its files are written: every key of its
// metadata but where its files are, how long it lasts and its poster. Plain values
// only (numbers, text, dictionaries of them), as the journal keeps them.
QVariantMap recordedPart(const QVariantMap& metadata);

// The pending metadata of the take whose recording says `recorded`, in the camera file
// `video` and the microphone file `audio` (none: the take has no sound, and what
// `recorded` says of sound is left out), `duration` seconds of picture long.
QVariantMap metadata(QVariantMap recorded, const QUrl& video, const QUrl& audio, double duration);

// `recorded` as text of one line without tabs, and back; text that does not read is
// an empty dictionary.
QByteArray toText(const QVariantMap& recorded);
QVariantMap fromText(const QByteArray& text);

}  // namespace SBPendingTake
