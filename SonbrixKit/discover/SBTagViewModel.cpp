/*
 * Presents a trending hashtag and, when selected, builds its feed, pushes it through the view
 * manager and then records the event.
 */
#include "SonbrixKit/discover/SBTagViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/discover/SBTagModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::reactive::Signal;

// The order of the members matters: tag_ is declared before tagName_, so it is already set when
// the label text is made from it, and model has been moved from by then. A tag "jazz" gives
// "#jazz".
SBTagViewModel::SBTagViewModel(std::shared_ptr<SBTagModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)),
      tag_(std::move(model)),
      tagName_(QStringLiteral("#%1").arg(tag_->tag()), regularSonbrixShareFontWithSize(14), sbTextColor()) {}

const QUrl& SBTagViewModel::tagImage() const { return tag_->tagThumbnailURL(); }

std::optional<Signal> SBTagViewModel::selectSignal() {
  const std::weak_ptr<SBBaseViewModel> weakSelf = weak_from_this();
  // Deferred, so nothing is pushed or reported until someone subscribes, and each subscription
  // does it again. The weak pointer lets the signal outlive this view model without keeping it
  // alive.
  return Signal::defer([weakSelf] {
    const auto self = std::static_pointer_cast<SBTagViewModel>(weakSelf.lock());
    const auto factory = self ? self->tag_->modelFactory() : nullptr;
    // Completes without pushing or reporting when the view model, factory or view manager is gone.
    if (!factory || !self->viewManager()) return Signal::empty();
    const QString& tag = self->tag_->tag();
    self->viewManager()->pushViewModel(
        std::make_shared<SBHashtagFeedViewModel>(factory->feedModelFromTag(tag), self->viewManager(), 0));
    QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed Popular hashtag"),
                             QVariantMap{{QStringLiteral("tagName"), tag}});
    return Signal::empty();
  });
}
