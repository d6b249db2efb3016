/*
 * Hands shared tables the factory lambdas that make the comment, report and caption editing view
 * models and their screens. install() makes none of these itself: a lambda builds its objects when
 * called, from the post and view manager or the view model passed to it. The lambdas capture
 * nothing, so the registrations keep no post or screen alive.
 */
#include "SonbrixKit/comments/SBCommentsFeature.h"

#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/comments/SBFeedPostEditController.h"
#include "SonbrixKit/comments/SBFeedPostEditViewModel.h"
#include "SonbrixKit/feed/SBFeedComments.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

namespace SBCommentsFeature {

void install() {
  SBFeedComments::installMaker(
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        auto comments = std::make_shared<SBCommentsViewModel>(
            std::make_shared<SBCommentsModel>(post->mediaPost(), post->sessionModel()), viewManager);
        // The view model's constructor takes the comments model alone, so the feed's post model is
        // set here before the object is handed out.
        comments->setFeedPostModel(post);
        return comments;
      });
  SBScreenTable::shared().registerPush<SBCommentsViewModel>(
      [](const std::shared_ptr<SBCommentsViewModel>& comments) { return SBCommentsViewController::create(comments); });
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::ReportReasons,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        auto reasons = std::make_shared<SBReportReasonsViewModel>(
            SBReportReasonsModel::forFeedPost(post, post->sessionModel()), viewManager);
        // Marks the report as one about a post; SBCommentViewModel sets its own constant for a
        // comment.
        reasons->setReportType(SBCommentsViewModel::postReportType);
        return reasons;
      });
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::EditCaption,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        return std::make_shared<SBFeedPostEditViewModel>(post, viewManager);
      });
  SBScreenTable::shared().registerPresentation<SBFeedPostEditViewModel>(
      {}, [](const std::shared_ptr<SBFeedPostEditViewModel>& edit) {
        // The editor is presented and not pushed, so it brings a navigation controller of its own;
        // the comments screen above is pushed and needs none.
        return std::make_shared<SBFeedNavigationController>(SBFeedPostEditController::create(edit));
      });
}

}  // namespace SBCommentsFeature
