#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The metadata of a posted project as the collaboration reader may use it. It is
// another user's data: every value is checked and brought within what a project
// can hold before anything is created from it.
class SBCollaborationMetadata {
 public:
  // Keys of the metadata dictionary and of its clip dictionaries.
  struct Key {
    static inline const QString frameID = QStringLiteral("frameID");
    static inline const QString backgroundColor = QStringLiteral("backgroundColor");
    static inline const QString ratio = QStringLiteral("ratio_");
    static inline const QString dimension = QStringLiteral("dimension_");
    static inline const QString duration = QStringLiteral("duration_");
    static inline const QString metronomeMeta = QStringLiteral("metronomeMeta");
    static inline const QString filterTypePerm = QStringLiteral("filterTypePerm_");
    static inline const QString version = QStringLiteral("SonbrixVocalyneVersion");
    static inline const QString clips = QStringLiteral("clips");
    static inline const QString sonbrixmusic = QStringLiteral("sonbrixmusic");
    static inline const QString videoURL = QStringLiteral("videoURL");

    static inline const QString spotID = QStringLiteral("spotID");
    static inline const QString volume = QStringLiteral("volume");
    static inline const QString pan = QStringLiteral("pan");
    static inline const QString pitch = QStringLiteral("pitch");
    static inline const QString pitch2400 = QStringLiteral("pitch2400_");
    static inline const QString echo = QStringLiteral("echo");
    static inline const QString reverb = QStringLiteral("reverb");
    static inline const QString dynamicProcessor = QStringLiteral("dynamicProcessor_");
    static inline const QString clipDuration = QStringLiteral("duration");
    static inline const QString audioFilterType = QStringLiteral("audioFilterType");
    static inline const QString noHeadphones = QStringLiteral("noHeadphones");
    static inline const QString frame = QStringLiteral("frame");
    static inline const QString sonbrixID = QStringLiteral("sonbrixID");
    static inline const QString collaborationMetadata = QStringLiteral("collaborationMetadata_");
    static inline const QString fileSize = QStringLiteral("fileSize");
  };

  // The longest project, in seconds, and the largest side of a project, in pixels.
  static constexpr double maximumDuration = 600;
  static constexpr double maximumSide = 1920;

  struct Clip {
    // The grid cell it fills: its "spotID" when that names a free cell, else its
    // position; none when neither does, and the clip is left out (its bytes skipped).
    std::optional<int> cell;
    double volume = 0;
    double pan = 0;
    double echo = 0;
    double reverb = 0;
    std::optional<double> pitch;
    std::optional<double> pitch2400;
    std::optional<QVariantMap> dynamicProcessor;
    std::optional<double> duration;
    int audioFilterType = 0;
    bool noHeadphones = false;
    // In the reference frame the writer used, inside 0 to maximumSide.
    std::optional<QRectF> frame;
    QString sonbrixID;
    std::optional<QVariantMap> collaborationMetadata;
    qint64 fileSize = 0;
  };

  QString frameID;
  int cellCount = 0;
  // A colour string or the name of a style pattern of the app; none leaves the default.
  std::optional<QString> backgroundColor;
  std::optional<int> ratio;
  std::optional<QSizeF> dimension;
  double duration = 0;
  QVariantMap metronomeMeta;
  quint32 filterTypePerm = 0;
  QVariantMap sonbrixmusic;
  QUrl videoURL;
  QList<Clip> clips;
  // The length the audio data file must have: the sum of every "fileSize".
  qint64 audioDataLength = 0;

  // None, with `error` set, when the dictionary cannot be trusted: an unknown
  // layout, a "fileSize" that is negative or not a whole number, sizes too large
  // to add up, or no video address.
  static std::optional<SBCollaborationMetadata> fromDictionary(const QVariantMap& metadata,
                                                               platform::foundation::Error* error = nullptr);
  // The same from the JSON the metadata travels in; takes any bytes, so fuzzers can call it.
  static std::optional<SBCollaborationMetadata> fromJSON(const QByteArray& json,
                                                         platform::foundation::Error* error = nullptr);

  // The layout's cells that no clip fills, each with its frame in a project of
  // `dimension`: the reader makes an empty clip for each. The frame lies inside the
  // project, also where a shaped cell's outline reaches past it.
  QMap<int, QRectF> missingCellFrames(QSizeF dimension) const;
};
