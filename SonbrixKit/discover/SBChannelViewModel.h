#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <QColor>
#include <QHash>
#include <QUrl>

class SBChannelModel;

// One channel row: its colour, name and large icon, fixed at creation; selecting it
// opens the feed of the channel's posts. Main thread.
class SBChannelViewModel : public SBNavigateableBaseViewModel {
 public:
  SBChannelViewModel(std::shared_ptr<SBChannelModel> model, std::shared_ptr<SBViewManager> viewManager);

  // The fixed colours of the first channels, by category id. Built once for the process.
  static const QHash<qint64, QColor>& channelColors();

  const std::shared_ptr<SBChannelModel>& channelModel() const { return channel_; }
  // The table's colour for the channel, else a random one drawn for this view model,
  // with saturation and brightness of at least one half.
  const QColor& backgroundColor() const { return backgroundColor_; }
  const QString& channelName() const { return channelName_; }
  const QUrl& iconURL() const { return iconURL_; }

  // Pushes the channel's feed and reports "VIEWPOSTLIST" with its feed type.
  std::optional<platform::reactive::Signal> selectSignal() override;

 private:
  std::shared_ptr<SBChannelModel> channel_;
  QColor backgroundColor_;
  QString channelName_;
  QUrl iconURL_;
};
