/*
 * Prepares a channel's colour, name and icon address for its row, and opens the channel's feed on
 * a tap. The three values are read from the category record at construction; the feed is made only
 * when the select signal is subscribed to.
 */
#include "SonbrixKit/discover/SBChannelViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/discover/SBChannelModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

#include <QRandomGenerator>

using platform::reactive::Signal;

namespace {
// An id outside the table, such as 9, gets a random colour. Hue can be any step of 1/256 below 1,
// while saturation and value run from 0.5 to just under 1, which avoids dull or dark colours: low
// bits of 64 give 64 / 256 + 0.5 = 0.75.
QColor colorOfChannel(qint64 categoryId) {
  const auto known = SBChannelViewModel::channelColors().constFind(categoryId);
  if (known != SBChannelViewModel::channelColors().constEnd()) return *known;
  auto& random = *QRandomGenerator::global();
  return QColor::fromHsvF(float((random.generate() & 255) / 256.0), float((random.generate() & 127) / 256.0 + 0.5),
                          float((random.generate() & 127) / 256.0 + 0.5), 1);
}
}  // namespace

// Built on the first call and shared afterwards, so the returned reference and the iterators into
// it stay valid.
const QHash<qint64, QColor>& SBChannelViewModel::channelColors() {
  static const QHash<qint64, QColor> colors = {
      {0, QColor(33, 159, 78)},   {1, QColor(246, 63, 91)},   {2, QColor(166, 216, 103)},
      {3, QColor(101, 207, 233)}, {4, QColor(244, 120, 156)}, {5, QColor(47, 155, 227)},
      {6, QColor(140, 108, 209)}, {7, QColor(232, 153, 74)},  {8, QColor::fromRgbF(0.875f, 0.059f, 0.102f)},
  };
  return colors;
}

// The colour is picked once here, so a channel with a random colour can get a different one when
// its view model is made again.
SBChannelViewModel::SBChannelViewModel(std::shared_ptr<SBChannelModel> model,
                                       std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)),
      channel_(std::move(model)),
      backgroundColor_(colorOfChannel(channel_->category().id)),
      channelName_(channel_->category().name),
      iconURL_(channel_->category().iconLargeURL()) {}

std::optional<Signal> SBChannelViewModel::selectSignal() {
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  return Signal::defer([weakSelf] {
    const auto self = std::static_pointer_cast<SBChannelViewModel>(weakSelf.lock());
    if (!self || !self->viewManager()) return Signal::empty();
    // Each subscription makes a new feed, so opening a channel twice does not share loaded posts.
    auto feed = SBFeedViewModel::create(self->channel_->feedModel(), self->viewManager());
    // Set before the push, while the local pointer still holds the feed; the push moves it away.
    feed->setTrackingViewController(self->trackingViewController());
    QXAAnalytics::trackEvent(QStringLiteral("VIEWPOSTLIST"),
                             QVariantMap{{QStringLiteral("FeedType"),
                                          QStringLiteral("REGULARCATEGORY%1").arg(self->channel_->category().id)}});
    self->viewManager()->pushViewModel(std::move(feed));
    return Signal::empty();
  });
}
