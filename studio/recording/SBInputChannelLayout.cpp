/*
 * Holds nothing but the metadata dictionary: getters decode it on every call, and changes copy the
 * channel map out, edit the copy and store it back.
 */
#include "studio/recording/SBInputChannelLayout.h"

SBInputChannelLayout SBInputChannelLayout::layoutWithChannelCount(int channelCount, const QString& channelName) {
  return SBInputChannelLayout({{availableChannelCountKey, channelCount},
                               {channelNameKey, channelName},
                               {activeChannelsKey, QVariantMap{{QStringLiteral("0"), -1}, {QStringLiteral("1"), 1}}}});
}

int SBInputChannelLayout::availableChannelCount() const { return metadata_.value(availableChannelCountKey).toInt(); }

int SBInputChannelLayout::activeChannelCount() const {
  return static_cast<int>(metadata_.value(activeChannelsKey).toMap().size());
}

QString SBInputChannelLayout::channelName() const { return metadata_.value(channelNameKey).toString(); }

int SBInputChannelLayout::panningForChannelIndex(int index) const {
  // A channel without an entry gives an invalid QVariant, which toInt would turn into 0, the pan
  // for both sides; the validity test lets it answer 2 instead.
  const QVariant panning = metadata_.value(activeChannelsKey).toMap().value(QString::number(index));
  return panning.isValid() ? panning.toInt() : inactivePanning;
}

void SBInputChannelLayout::activateChannelIndex(int index, int panning) {
  QVariantMap active = metadata_.value(activeChannelsKey).toMap();
  active.insert(QString::number(index), panning);
  // The map above is a copy, so the edit takes effect only once it is stored back.
  metadata_.insert(activeChannelsKey, active);
}

void SBInputChannelLayout::deactivateChannelIndex(int index) {
  QVariantMap active = metadata_.value(activeChannelsKey).toMap();
  active.remove(QString::number(index));
  metadata_.insert(activeChannelsKey, active);
}
