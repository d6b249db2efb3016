/*
 * Turns pages of user models into row view models. next maps each user of a page through makeRow,
 * which calls the one row maker kept in a slot shared by the whole process, so installRowMaker has
 * to run before the first page arrives.
 */
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"

#include "SonbrixKit/feed/SBHookSlot.h"

#include "SonbrixKit/social/models/SBFeedUsersModel.h"

#include <QLocale>

using platform::reactive::Signal;

namespace {
SBHookSlot<SBFeedUsersViewModel::RowMaker>& userRowMaker() {
  static SBHookSlot<SBFeedUsersViewModel::RowMaker> slot;
  return slot;
}
}  // namespace

void SBFeedUsersViewModel::installRowMaker(RowMaker maker) { userRowMaker().install(std::move(maker)); }

std::shared_ptr<SBBaseViewModel> SBFeedUsersViewModel::makeRow(const std::shared_ptr<SBBaseModel>& user,
                                                               const std::shared_ptr<SBViewManager>& viewManager) {
  const RowMaker maker = userRowMaker().get();
  return maker && user ? maker(user, viewManager) : nullptr;
}

SBFeedUsersViewModel::SBFeedUsersViewModel(std::shared_ptr<SBFeedUsersModel> model,
                                           std::shared_ptr<SBViewManager> viewManager, const QString& title)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)), infoText_(QLocale().toUpper(title)) {
  setTitle(title);
}

Signal SBFeedUsersViewModel::next() {
  // The mapping captures the view manager and not `this`, so a late page does not depend on this
  // object being alive.
  return std::static_pointer_cast<SBFeedUsersModel>(model())->next().map(
      [viewManager = viewManager()](const QVariant& page) {
        QVariantList viewModels;
        for (const QVariant& item : page.toList()) {
          // Users without a row are left out, so a page of 20 users of which 2 get none yields 18
          // rows.
          if (auto row = makeRow(item.value<std::shared_ptr<SBBaseModel>>(), viewManager)) {
            viewModels << QVariant::fromValue(row);
          }
        }
        return QVariant(viewModels);
      });
}

bool SBFeedUsersViewModel::hasMore() const { return std::static_pointer_cast<SBFeedUsersModel>(model())->hasMore(); }
