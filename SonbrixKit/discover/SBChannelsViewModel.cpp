/*
 * Supplies the channels screen with its title, its tracking name and its rows. Each subscription
 * to the row signal asks the channels model afresh and wraps its answer in row view models.
 */
#include "SonbrixKit/discover/SBChannelsViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBChannelModel.h"
#include "SonbrixKit/discover/SBChannelViewModel.h"
#include "SonbrixKit/discover/SBChannelsModel.h"
#include "SonbrixKit/discover/SBListRows.h"

#include <QLocale>

// The base takes a copy of the model before the member takes the original by move.
SBChannelsViewModel::SBChannelsViewModel(std::shared_ptr<SBChannelsModel> model,
                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), channels_(std::move(model)) {
  setTitle(QLocale().toUpper(SBCoreKitConstants::localizedString(QStringLiteral("Channels"))));
  setTrackingViewController(QStringLiteral("Channels"));
}

platform::reactive::Signal SBChannelsViewModel::next() {
  // A weak pointer keeps a waiting signal from holding this view model alive; if it is gone at
  // subscription, the signal is empty and no request is made.
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  return platform::reactive::Signal::defer([weakSelf, models = channels_] {
    const auto self = std::static_pointer_cast<SBChannelsViewModel>(weakSelf.lock());
    return self ? sb_listRows<SBChannelViewModel, SBChannelModel>(*self, models->next())
                : platform::reactive::Signal::empty();
  });
}
