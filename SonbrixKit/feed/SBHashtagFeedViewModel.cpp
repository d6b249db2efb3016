/*
 * Builds the "#tag" title and two styled texts once, in the constructor, from the model's name and
 * the given count. Later changes to either don't reach them. The card that shows them comes from
 * the view manager through `preview()`.
 */
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::AttributedString;

SBHashtagFeedViewModel::SBHashtagFeedViewModel(std::shared_ptr<SBFeedModel> model,
                                               std::shared_ptr<SBViewManager> viewManager, qint64 count)
    : SBFeedViewModel(model, std::move(viewManager)) {
  // `model` is copied, not moved, into the base above because its name is still read here.
  const QString name = model->name();
  setTitle(QStringLiteral("#") + name);
  setPresentAsCollectionView(true);
  hashtag_ = AttributedString(QStringLiteral("#"), mediumSBFeedFontWithSize(14), sbFeedLightTextColor());
  hashtag_.append(name, mediumSBFeedFontWithSize(14), sbFeedVeryDarkTextColor());
  // The count is written without digit grouping, so 1200 gives "1200 Posts", and 0 still gives "0
  // Posts".
  hashtagCount_ = AttributedString(
      QStringLiteral("%1 %2").arg(count).arg(SBCoreKitConstants::localizedString(QStringLiteral("Posts"))),
      mediumSBFeedFontWithSize(12), sbFeedLightTextColor());
}

std::shared_ptr<platform::ui::ViewController> SBHashtagFeedViewModel::preview() {
  return viewManager()->preview(shared_from_this());
}
