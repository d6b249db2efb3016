#pragma once

#include <QVariantMap>

class SBVocalyneVideoView;

// The properties of the editor's recording-funnel events: how many of the composition
// view's cells hold a take, are empty and exist; whether headphones are plugged in at
// the moment of the call; the working project's original length (seconds); and, from
// the pending take's recording metadata (empty when no take is pending), its frame
// duration and the video and audio start offsets in seconds and whether it was
// recorded in stereo. A time the metadata lacks is left out, never sent as not a
// number; "stereoAudio" only appears when the metadata has it. Main thread only.
QVariantMap trackingRecordFunnelInfo(const SBVocalyneVideoView& compositionView, const QVariantMap& metaRecordingData);
