/*
 * Turns the pages of an activity list into pages of row view models. next() and refresh() pass the
 * list model's signal through mapped(), which hands the models of a page to mapModels(); there
 * rowViewModel() picks the class by the row's type. Paging state stays in the list model, so a row
 * left out here changes neither hasMore() nor the next page.
 */
#include "SonbrixKit/activity/SBActivitiesViewModel.h"

#include "SonbrixKit/activity/SBActivitiesModel.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityFollowViewModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"
#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "SonbrixKit/activity/SBActivityUserCommentedPostsModel.h"
#include "SonbrixKit/activity/SBActivityUserCommentedViewModel.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsModel.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsViewModel.h"

using platform::reactive::Signal;

namespace {
using Row = std::shared_ptr<SBActivityUserActionModel>;
using Manager = std::shared_ptr<SBViewManager>;

template <typename ViewModel>
std::shared_ptr<SBBaseViewModel> make(const Row& row, const Manager& viewManager) {
  return std::make_shared<ViewModel>(row, viewManager);
}

// Types are compared whole and case-sensitively, so "Like" matches nothing. An unlisted type ends
// in null and mapModels() drops the row, so a new type needs a branch here.
std::shared_ptr<SBBaseViewModel> rowViewModel(const Row& row, const Manager& viewManager) {
  const QString& type = row->type();
  const auto is = [&type](std::initializer_list<const char*> types) {
    return std::any_of(types.begin(), types.end(), [&type](const char* one) { return type == QLatin1String(one); });
  };
  if (is({"like", "featured"})) {
    // The type alone does not settle the class: a "like" row gets the liked-posts view model if
    // its model is of the liked-posts class, else the plain user-action one.
    if (std::dynamic_pointer_cast<SBActivityUserLikedPostsModel>(row)) {
      return make<SBActivityUserLikedPostsViewModel>(row, viewManager);
    }
    return make<SBActivityUserActionViewModel>(row, viewManager);
  }
  if (is({"comment"})) {
    if (std::dynamic_pointer_cast<SBActivityUserCommentedPostsModel>(row)) {
      return make<SBActivityUserCommentedViewModel>(row, viewManager);
    }
    return make<SBActivityUserActionViewModel>(row, viewManager);
  }
  if (is({"mention", "promoted", "collaboration_started", "collaboration_shared"})) {
    return make<SBActivityUserActionViewModel>(row, viewManager);
  }
  if (is({"follow"})) return make<SBActivityFollowViewModel>(row, viewManager);
  if (is({"collaboration_request"})) return make<SBActivityCollaborationRequestViewModel>(row, viewManager);
  if (is({"collaboration_accepted"})) return make<SBActivityJoinCollaborationViewModel>(row, viewManager);
  return nullptr;
}
}  // namespace

// The base is built before listModel_, so it takes its copy of the pointer before the member moves
// it away.
SBActivitiesViewModel::SBActivitiesViewModel(std::shared_ptr<SBActivitiesModel> model,
                                             std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), listModel_(std::move(model)) {}

Signal SBActivitiesViewModel::mapped(const Signal& page) const {
  // The strong pointer keeps this view model alive while the mapping function is held. A
  // shared_ptr must already own the object.
  const auto self = std::static_pointer_cast<const SBActivitiesViewModel>(shared_from_this());
  return page.map([self](const QVariant& models) { return QVariant(self->mapModels(models.toList())); });
}

Signal SBActivitiesViewModel::next() { return mapped(listModel_->next()); }
Signal SBActivitiesViewModel::refresh() { return mapped(listModel_->refresh()); }
bool SBActivitiesViewModel::hasMore() const { return listModel_->hasMore(); }
Signal SBActivitiesViewModel::shouldRefresh() { return listModel_->shouldRefresh(); }

QVariantList SBActivitiesViewModel::mapModels(const QVariantList& models) const {
  QVariantList rows;
  for (const QVariant& model : models) {
    // A variant holding no row model, or one of another class, gives null here and is skipped.
    const auto row = std::dynamic_pointer_cast<SBActivityUserActionModel>(model.value<std::shared_ptr<SBBaseModel>>());
    if (!row) continue;
    if (auto viewModel = rowViewModel(row, viewManager())) {
      viewModel->setTrackingViewController(trackingViewController());
      rows << QVariant::fromValue(viewModel);
    }
  }
  return rows;
}
