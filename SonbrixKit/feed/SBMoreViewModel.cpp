/*
 * Builds the rows of a post's menu, each with a handler that opens the next step. entries() tests
 * the post's rights at the moment of the call and appends rows in a fixed order, so a right that
 * changes later shows only in a new list. The handlers share ownership of the view model, the post
 * and the manager, which keeps them usable for as long as the list is held. All but import go
 * through present().
 */
#include "SonbrixKit/feed/SBMoreViewModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/feed/SBPostDeleteViewModel.h"
#include "SonbrixKit/feed/SBPostHideCollabViewModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using Neighbour = SBPostNeighbourViewModels::Kind;

void SBMoreViewModel::present(std::shared_ptr<SBBaseViewModel> viewModel) const {
  if (viewModel) viewManager()->presentViewModel(std::move(viewModel));
}

std::vector<SBPostSheetViewModel::Entry> SBMoreViewModel::entries() {
  const auto post = postModel();
  const auto manager = viewManager();
  const auto self = std::static_pointer_cast<SBMoreViewModel>(shared_from_this());
  std::vector<Entry> offered;
  if (post->canDelete()) {
    offered.push_back({QStringLiteral("Delete"), true, [self, post, manager] {
                         self->present(std::make_shared<SBPostDeleteViewModel>(post, manager));
                       }});
  }
  if (post->canImport()) {
    offered.push_back(
        {QStringLiteral("Import"), false, [self, post, manager] {
           // A result that is null or not an SBOpenModel ends the handler without an action.
           const auto link = std::dynamic_pointer_cast<SBOpenModel>(post->import());
           if (!link) return;
           // SBOpenAppViewModel follows its link only on subscription, so the signal is subscribed
           // although its values are not used.
           manager->action(std::make_shared<SBOpenAppViewModel>(link, manager), self->sender()).subscribe({});
         }});
  }
  // The same right as for Delete, so these two rows appear together, with Import between them when
  // it is allowed.
  if (post->canDelete()) {
    offered.push_back({QStringLiteral("Edit Caption"), false, [self, post, manager] {
                         self->present(SBPostNeighbourViewModels::make(Neighbour::EditCaption, post, manager));
                       }});
  }
  if (post->canHideCollaboration()) {
    offered.push_back({QStringLiteral("Hide from profile"), false, [self, post, manager] {
                         self->present(std::make_shared<SBPostHideCollabViewModel>(post, manager));
                       }});
  }
  if (post->canChangePrivacy()) {
    offered.push_back({QStringLiteral("Privacy"), false, [self, post, manager] {
                         self->present(std::make_shared<SBPostPrivacyViewModel>(post, manager));
                       }});
  }
  if (post->mediaPost()->reportUrl.isValid() && !hideReportIssueButton_) {
    offered.push_back({QStringLiteral("Report issue"), false, [self, post, manager] {
                         self->present(SBPostNeighbourViewModels::make(Neighbour::ReportReasons, post, manager));
                       }});
  }
  return offered;
}
