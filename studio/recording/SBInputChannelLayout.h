#pragma once

#include "studio/audio/SBChannelPanning.h"

#include <QString>
#include <QVariantMap>

// Which channels of a multi-channel audio interface are recorded and where each
// lands in the stereo mix, kept as one metadata dictionary: "availableChannelCount",
// "channelName" (the input port's name, under which the settings store the layout)
// and "activeChannels" (channel index as decimal text -> pan: -1 left only, 0 both
// sides, 1 right only). The dictionary is what the settings store.
class SBInputChannelLayout : public SBChannelPanning {
 public:
  static inline const QString availableChannelCountKey = QStringLiteral("availableChannelCount");
  static inline const QString channelNameKey = QStringLiteral("channelName");
  static inline const QString activeChannelsKey = QStringLiteral("activeChannels");
  // The pan answered for a channel that is not recorded; any pan above 1 means off.
  static constexpr int inactivePanning = 2;

  // Channel 0 left and channel 1 right.
  static SBInputChannelLayout layoutWithChannelCount(int channelCount, const QString& channelName);

  SBInputChannelLayout() = default;
  explicit SBInputChannelLayout(QVariantMap metadata) : metadata_(std::move(metadata)) {}

  int availableChannelCount() const override;
  int activeChannelCount() const;
  QString channelName() const;
  int panningForChannelIndex(int index) const override;
  void activateChannelIndex(int index, int panning);
  void deactivateChannelIndex(int index);

  const QVariantMap& metadata() const { return metadata_; }
  void setMetadata(const QVariantMap& metadata) { metadata_ = metadata; }

 private:
  QVariantMap metadata_;
};
