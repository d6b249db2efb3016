/*
 * Defines the audio logging categories; lcMixerHost starts at QtInfoMsg, so its debug lines stay
 * off until a logging rule enables them.
 */
#include "studio/audio/Logging.h"

Q_LOGGING_CATEGORY(lcAudioStreamWriter, "vocalyne.studio.audio.streamwriter")
Q_LOGGING_CATEGORY(lcMetronome, "vocalyne.studio.audio.metronome")
Q_LOGGING_CATEGORY(lcLoudness, "vocalyne.studio.audio.loudness")
Q_LOGGING_CATEGORY(lcMixerHost, "vocalyne.studio.audio.mixerhost", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudioMixer, "vocalyne.studio.audio.mixer")
Q_LOGGING_CATEGORY(lcSoundEffect, "vocalyne.studio.audio.soundeffect")
