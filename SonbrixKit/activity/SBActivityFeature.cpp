/*
 * Connects the activity feature to the rest of the program and builds its screen. install
 * registers three hooks: one makes join models, one turns collaboration records into feed rows,
 * and one picks the cell class for request rows. It has to run before anything relies on those
 * hooks. makeScreen is separate and creates the three lists and their tab view model for one
 * session.
 */
#include "SonbrixKit/activity/SBActivityFeature.h"

#include "SonbrixKit/activity/SBAcceptCollaborationRequestCell.h"
#include "SonbrixKit/activity/SBActivitiesModel.h"
#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestModel.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"
#include "SonbrixKit/activity/SBActivityTabModel.h"
#include "SonbrixKit/activity/SBActivityTabViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"

#include <QLocale>

namespace {
// Picks the view model by the record's actual type. A record that is neither a join nor a request
// gives null, so a new kind of row needs its own branch here.
std::shared_ptr<SBBaseViewModel> feedRow(const std::shared_ptr<SBBaseModel>& record,
                                         const std::shared_ptr<SBViewManager>& viewManager) {
  if (auto join = std::dynamic_pointer_cast<SBActivityJoinCollaborationModel>(record)) {
    return std::make_shared<SBActivityJoinCollaborationViewModel>(std::move(join), viewManager);
  }
  if (auto request = std::dynamic_pointer_cast<SBActivityCollaborationRequestModel>(record)) {
    return std::make_shared<SBActivityCollaborationRequestViewModel>(std::move(request), viewManager);
  }
  return nullptr;
}

// The title is translated first and then put in capitals by the default locale's rules, so "Me"
// shows as "ME" in English. The tracking name is passed on untranslated, so it stays the same in
// every language.
std::shared_ptr<SBActivitiesViewModel> list(std::shared_ptr<SBActivitiesModel> model,
                                            const std::shared_ptr<SBViewManager>& viewManager, const char* title,
                                            const char* tracking) {
  auto viewModel = std::make_shared<SBActivitiesViewModel>(std::move(model), viewManager);
  viewModel->setTitle(QLocale().toUpper(SBCoreKitConstants::localizedString(QString::fromLatin1(title))));
  viewModel->setTrackingViewController(QString::fromLatin1(tracking));
  return viewModel;
}
}  // namespace

namespace SBActivityFeature {

void install() {
  SBFeatureModels::install(
      SBFeatureModels::Kind::JoinCollaboration,
      [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) -> std::shared_ptr<SBBaseModel> {
        // A subject that holds no media post, or a null one, gives no model, so whoever asks for
        // this kind has to expect null.
        const auto post = subject.value<std::shared_ptr<SBMediaPost>>();
        if (!post) return nullptr;
        return std::make_shared<SBActivityJoinCollaborationModel>(post, std::move(sessionModel));
      });
  SBFeedViewModel::installRowMaker(feedRow);
  SBFeedCellClasses::installOtherRow([](const QVariant& item) -> std::optional<SBAdapterCellClass> {
    // Only request rows get a cell class here; for other items, join rows among them, the empty
    // result says this hook has no answer. The variant is read as a pointer to the base view
    // model, the type feedRow returns.
    if (!std::dynamic_pointer_cast<SBActivityCollaborationRequestViewModel>(
            item.value<std::shared_ptr<SBBaseViewModel>>())) {
      return std::nullopt;
    }
    // In a feed a request is shown by this cell, not by SBActivityCollaborationRequestCell, so a
    // change to the look of requests may be needed in both.
    return SBAdapterCellClass::of<SBAcceptCollaborationRequestCell>();
  });
}

std::shared_ptr<SBActivitiyViewController> makeScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                      const std::shared_ptr<SBViewManager>& viewManager) {
  auto tabModel = std::make_shared<SBActivityTabModel>(sessionModel);
  auto tab = std::make_shared<SBActivityTabViewModel>(tabModel, viewManager);
  // The lists are told apart by position alone: following, me, collab. All three have the same
  // type, so the compiler would not notice a swap.
  tab->setActivities(list(SBActivitiesModel::following(sessionModel), viewManager, "Following", "Activity Following"),
                     list(SBActivitiesModel::me(sessionModel), viewManager, "Me", "Activity Me"),
                     list(SBActivitiesModel::collab(sessionModel), viewManager, "Collab", "Activity Collab"));
  // The tab view model is moved in, so this function keeps no hold on it after the call.
  return SBActivitiyViewController::create(std::move(tab));
}

}  // namespace SBActivityFeature
