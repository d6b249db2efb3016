#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

class SBClipAsset;

// The ready-made sound settings of the sound panel: six equaliser sets (0 None,
// 1 Voice, 2 Guitar, 3 Drums, 4 Keyboards, 5 Horns), each but None a property
// list of presets in the resources, and the list of compression presets. Entries
// carry "name", "identifier" and the effect values. Lists are read from their
// files on every call. Main thread.
class SBVocalyneSoundPresets {
 public:
  static constexpr int equalizerSetCount = 6;
  static inline const QString nameKey = QStringLiteral("name");
  static inline const QString identifierKey = QStringLiteral("identifier");
  static inline const QString originalName = QStringLiteral("Original");

  // Localised set name; empty outside 0 to 5.
  static QString menuStringForEqualizerPresetMode(qint64 mode);
  // The set's picture; null outside 0 to 5.
  static QImage menuImageForEqualizerPresetMode(qint64 mode);
  // The file name of the set's list without its type; empty for None and outside 0 to 5.
  static QString plistNameForEqualizerPresetMode(qint64 mode);
  // The set's presets; empty for None, outside 0 to 5 and when the file is
  // missing or is no array, so such a set behaves like None.
  static QList<QVariantMap> plistArrayForEqualizerPresetMode(qint64 mode);
  // Tints the set's checkmarks and the table's separators; white outside 0 to 5.
  static QColor menuColorForEqualizerMode(qint64 mode);

  // The compression presets behind an "Original" entry that holds only its name;
  // empty, without Original, when the list cannot be read.
  static QList<QVariantMap> compressionPresetsWithOriginal();

  // The first set, tried from 0, holding a preset the clip's equaliser came from
  // (by "identifier"); 0 without one or when the clip has no recorded audio.
  static int equalizerSetOfClip(const SBClipAsset& clip);
  // The index of the first preset of `presets` the clip's equaliser came from; 0 without one.
  static int equalizerPresetIndexOfClip(const SBClipAsset& clip, const QList<QVariantMap>& presets);
  static bool hasRecordedAudio(const SBClipAsset& clip);
};
