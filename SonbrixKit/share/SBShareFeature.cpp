/*
 * Fills the program's shared tables with the factories that sharing needs. One call registers the
 * share model's factory, runs the installers of the share dialog and the upload renderer, then
 * ties two view models to their controllers: the Instagram one is shown as an alert, the composer
 * as a pushed screen.
 */
#include "SonbrixKit/share/SBShareFeature.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBInstagramActivityViewModel.h"
#include "SonbrixKit/share/SBInstagramShareActivityViewController.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSonbrixPostViewController.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/upload/SBUploadRender.h"

namespace SBShareFeature {

void install() {
  SBFeatureModels::install(
      SBFeatureModels::Kind::Share,
      [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) -> std::shared_ptr<SBBaseModel> {
        const auto post = subject.value<std::shared_ptr<SBMediaPost>>();
        // A subject of another type converts to a null pointer and gives no model, as does a null
        // post; SBShareModel reads the post while it is built.
        if (!post) return nullptr;
        return std::make_shared<SBShareModel>(post, std::move(sessionModel));
      });
  SBShareDialog::installSonbrixPostViewModel();
  SBUploadRender::install();
  SBScreenTable::shared().registerAlert<SBInstagramActivityViewModel>(
      [](const std::shared_ptr<SBInstagramActivityViewModel>& viewModel) {
        return SBInstagramShareActivityViewController::create(viewModel);
      });
  SBScreenTable::shared().registerPush<SBShareSonbrixViewModel>(
      [](const std::shared_ptr<SBShareSonbrixViewModel>& viewModel) {
        return SBSonbrixPostViewController::create(viewModel);
      });
}

}  // namespace SBShareFeature
