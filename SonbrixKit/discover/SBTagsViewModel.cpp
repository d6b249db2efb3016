/*
 * Supplies the hashtag list with rows: next() waits until it is subscribed to, then asks the tags
 * model for its page and pairs the tags with SBTagViewModel rows.
 */
#include "SonbrixKit/discover/SBTagsViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBListRows.h"
#include "SonbrixKit/discover/SBTagModel.h"
#include "SonbrixKit/discover/SBTagViewModel.h"
#include "SonbrixKit/discover/SBTagsModel.h"

#include <QLocale>

// Bases are initialised before members, so the base takes a copy of `model` and only tags_ may
// move from it.
SBTagsViewModel::SBTagsViewModel(std::shared_ptr<SBTagsModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), tags_(std::move(model)) {
  setTitle(QLocale().toUpper(SBCoreKitConstants::localizedString(QStringLiteral("Trending Hashtags"))));
}

platform::reactive::Signal SBTagsViewModel::next() {
  // Held weakly, so a signal someone keeps does not keep this object alive; once it is gone the
  // signal is simply empty.
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  return platform::reactive::Signal::defer([weakSelf, models = tags_] {
    const auto self = std::static_pointer_cast<SBTagsViewModel>(weakSelf.lock());
    return self ? sb_listRows<SBTagViewModel, SBTagModel>(*self, models->next()) : platform::reactive::Signal::empty();
  });
}
