#pragma once

#include "platform/image/Image.h"
#include "studio/project/SBAsset.h"

#include <QPainterPath>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBVocalyneAsset;

// One grid cell of the working project: the take recorded into it (audio files,
// poster, length), the cell's rectangle and shape, the take's sound settings and
// the collaboration and quality flags that travel with it. File names are stored
// relative to the project folder.
class SBClipAsset : public SBAsset {
 public:
  // Voice filter type the preview writes for audio whose effects are already applied.
  static constexpr int appliedAudioFilterType = 4;
  // Keys of the dynamics and equaliser settings.
  static inline const QString noiseGateKey = QStringLiteral("noiseGate");
  static inline const QString audioCompressionKey = QStringLiteral("audioCompression");
  static inline const QString audioEQKey = QStringLiteral("audioEQ");

  // Stereo conversion of recorded audio.
  static bool availableDiskSpace();
  // The same for the volume that holds `path` (or would hold it: its folder).
  static bool availableDiskSpace(const QString& path);
  static void convertIMA4AudioFrom(const QUrl& source, const QUrl& destination,
                                   std::function<void(double progress)> completion);
  static int getAudioBitRate(const QUrl& file);

  std::shared_ptr<SBVocalyneAsset> vocalyne() const;
  void setVocalyne(const std::shared_ptr<SBVocalyneAsset>& project);

  QString spotID() const;
  void setSpotID(const QString& spotID);
  QRectF frame() const;
  void setFrame(const QRectF& frame);
  QPainterPath framePath() const;

  void setDefaultAudioSettings();

  QUrl audioURL() const;
  void setAudioURL(const QUrl& url);
  QUrl filteredAudioURL() const;
  void setFilteredAudioURL(const QUrl& url);
  QUrl stereoAudioURL() const;
  QUrl filteredStereoAudioURL() const;
  QUrl generateNewAudioURL() const;
  QUrl generateNewCAFAudioURL() const;

  double duration() const;
  void setDuration(double seconds);

  platform::image::Image posterImage() const;
  void setPosterImage(const platform::image::Image& image);

  double volume() const;
  void setVolume(double volume);
  double pan() const;
  void setPan(double pan);
  double pitch() const;
  void setPitch(double pitch);
  // The stored pitch values as they are, none when not stored: the older "pitch_"
  // (in steps of 300 cents) and "pitch2400_" (a fraction of 2400 cents), which
  // wins whenever it is stored. Setting them changes nothing else.
  std::optional<double> storedPitch() const;
  void setStoredPitch(std::optional<double> pitch);
  std::optional<double> storedPitch2400() const;
  void setStoredPitch2400(std::optional<double> pitch);
  double reverb() const;
  void setReverb(double reverb);
  double echo() const;
  void setEcho(double echo);
  int audioFilterType() const;
  void setAudioFilterType(int type);
  bool audioChanged() const;
  void setAudioChanged(bool changed);

  // Dynamics and equaliser settings; the whole dictionary holds "noiseGate",
  // "audioCompression" and "audioEQ" as far as they are set.
  QVariantMap dynamicProcessor() const;
  void setDynamicProcessor(const QVariantMap& dynamics);
  QVariantMap noiseGate();
  void setNoiseGate(const QVariantMap& gate);
  QVariantMap audioCompression() const;
  void setAudioCompression(const QVariantMap& compression);
  QVariantMap audioEQ() const;
  void setAudioEQ(const QVariantMap& equaliser);
  bool isSelectedEQPreset(const QVariantMap& preset) const;
  bool isSelectedCompressionPreset(const QVariantMap& preset) const;

  float noiseThreshold();
  void setNoiseThreshold(double value);
  float noiseHeadroom();
  void setNoiseHeadroom(double value);
  float noiseExpansionThreshold();
  void setNoiseExpansionThreshold(double value);
  float noiseExpansionRatio();
  void setNoiseExpansionRatio(double value);
  float noiseAttackTime();
  void setNoiseAttackTime(double value);
  float noiseReleaseTime();
  void setNoiseReleaseTime(double value);
  float noiseMasterGain();
  void setNoiseMasterGain(double value);
  float audioCompressionThreshold() const;
  void setAudioCompressionThreshold(double value);
  float audioCompressionRatio() const;
  void setAudioCompressionRatio(double value);
  float audioCompressionExpansionThreshold() const;
  void setAudioCompressionExpansionThreshold(double value);
  float audioCompressionExpansionRatio() const;
  void setAudioCompressionExpansionRatio(double value);
  float audioCompressionAttackTime() const;
  void setAudioCompressionAttackTime(double value);
  float audioCompressionReleaseTime() const;
  void setAudioCompressionReleaseTime(double value);
  float audioCompressionMasterGain() const;
  void setAudioCompressionMasterGain(double value);

  bool noHeadphones() const;
  void setNoHeadphones(bool noHeadphones);
  bool audioFilterAllowed() const;
  bool needsAudioFilter();
  bool hasCustomFilter() const;

  QString sonbrixID() const;
  void setSonbrixID(const QString& userId);
  // Collaborators and recording flags that travel with the take.
  QVariantMap collaborationMetadata() const;
  void setCollaborationMetadata(const QVariantMap& metadata);
  QStringList collaborators();
  void setCollaborators(const QStringList& userIds);
  bool hasAppendRecording() const;
  void setHasAppendRecording(bool value);
  bool hasRecordingChanges() const;
  void setHasRecordingChanges(bool value);
  void updateCollaborators(const QString& userId);

  void validateAudioFile(std::function<void(double progress)> progress);
  void eraseRecording();

 protected:
  void awakeFromInsert() override;
  void awakeFromFetch() override;

 private:
  QUrl projectFile(const QString& name) const;
  QUrl stereoRenderURL(const QString& suffix) const;
  QVariantMap storedDictionary(const QString& attribute) const;
  void replaceInDictionary(const QString& attribute, const QString& key, const QVariant& value);
  QVariantMap dynamicsDictionary(const QString& key) const;
  void setDynamicsDictionary(const QString& key, const QVariantMap& dictionary, bool marksAudioChanged);
  float dynamicsValue(const QString& dictionary, const QString& key);
  void setDynamicsValue(const QString& dictionary, const QString& key, double value);
  void setChangedEffectValue(const QString& attribute, double value);
};
