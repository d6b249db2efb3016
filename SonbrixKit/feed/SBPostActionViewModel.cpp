/*
 * Holds the texts of a confirmation card and supplies a default change that completes without
 * doing anything, so accepting it simply closes the card. Subclasses call setTexts from their
 * constructor, since the three texts stay empty until then.
 */
#include "SonbrixKit/feed/SBPostActionViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"

using platform::reactive::Signal;

SBPostActionViewModel::SBPostActionViewModel(std::shared_ptr<SBFeedPostModel> model,
                                             std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {}

std::shared_ptr<SBFeedPostModel> SBPostActionViewModel::postModel() const {
  // The static cast holds because the constructor accepts nothing but a feed post model.
  return std::static_pointer_cast<SBFeedPostModel>(model());
}

Signal SBPostActionViewModel::acceptAction() { return Signal::empty(); }

void SBPostActionViewModel::setTexts(const QString& messageKey) {
  message_ = SBCoreKitConstants::localizedString(messageKey);
  // Lowers the whole translation, then raises its first letter: "YES" becomes "yes" and then
  // "Yes".
  const QString yes = SBCoreKitConstants::localizedString(QStringLiteral("YES")).toLower();
  acceptTitle_ = yes.isEmpty() ? yes : yes.left(1).toUpper() + yes.mid(1);
  dismissTitle_ = SBCoreKitConstants::localizedString(QStringLiteral("Cancel"));
}
