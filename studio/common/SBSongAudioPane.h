#pragma once

#include <QString>

// The guide-song pane of the metronome and song settings screen, as that screen
// sees it. The pane and the metronome pane keep their play-while-recording
// switches exclusive through the two notices below (no sender, no user info):
// each posts its own after its switch changed and turns its own off when the
// other one was turned on. Main thread only.
class SBSongAudioPane {
 public:
  static inline const QString metronomePlayStatusNotification =
      QStringLiteral("SBMetronomeDidChangePlayStatusOnRecordNotification");
  static inline const QString songPlayStatusNotification =
      QStringLiteral("SBTempoSongDidChangePlayStatusOnRecordNotification");

  virtual ~SBSongAudioPane() = default;
  // Stops the song preview when it plays; nothing otherwise.
  virtual void pause() = 0;
};
