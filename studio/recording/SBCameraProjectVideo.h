#pragma once

#include <QSizeF>
#include <QVariantMap>

// What the camera screen needs of the project's composite video view: its size,
// how many cells hold a take, and throwing a take's files away. The composite
// video view implements it. Main thread.
class SBCameraProjectVideo {
 public:
  virtual ~SBCameraProjectVideo() = default;

  // The project's dimension, in points; empty without a project.
  virtual QSizeF videoSize() const = 0;
  virtual int currentNumberOfClipsRecorded() const = 0;
  virtual int currentNumberOfClipsEmpty() const = 0;
  virtual int currentNumberOfSpots() const = 0;
  // Deletes the camera and microphone files the recording metadata names.
  virtual void discardRecording(const QVariantMap& metadata) = 0;
};
