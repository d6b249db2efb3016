/*
 * Builds the composer's rows and keeps the content record, the checked row and the button title in
 * step. A chosen privacy row writes its two flags into the content and then renames the button.
 * Sharing goes through the model, whose progress comes back to the base class. Mention search is a
 * separate path that must be prepared first; its answers and failures update the stored state and
 * wake the same observers.
 */
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"

#include <QLocale>

namespace {

QString localized(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }
// Translates first and then changes case by the user's locale, as the key is needed in its
// original spelling for the lookup.
QString upperLocalized(const char* key) { return QLocale().toUpper(localized(key)); }

}  // namespace

SBShareSonbrixViewModel::SBShareSonbrixViewModel(std::shared_ptr<SBShareSonbrixModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager)
    : SBShareSonbrixBaseViewModel(model, std::move(viewManager)), model_(std::move(model)) {
  setTitle(upperLocalized("Sonbrix"));
  userViewModel_ = std::make_shared<SBPostCellViewModel>(userIdentifier);
  // Signed out, the row keeps only its "Sign Out" text, without a name or picture.
  if (const auto user = model_->currentUser()) {
    userViewModel_->setTitle(user->username);
    userViewModel_->setImageURL(user->profileImageUrl);
  }
  userViewModel_->setDetailText(localized("Sign Out"));
  shouldShowPrivacyOptions = true;
  shouldShowCollaborationVideo = true;

  auto header = std::make_shared<SBPostCellViewModel>(privacyIdentifier);
  header->setTitle(upperLocalized("Select"));
  // The header shares the section with the real choices, so it has to be barred from selection
  // itself.
  header->canBeSelected = false;
  header->delegate = rowDelegate();
  auto publicRow = privacyRow(QStringLiteral("Public"), QStringLiteral("Anyone can view or search"),
                              QStringLiteral("PrivacyPublic"), true, false);
  publicRow->setChecked(true);
  // Set together with the check mark, so the record agrees with the row shown as chosen even if
  // the user never touches the rows.
  content()->isPublic = true;
  Rows rows{header, publicRow,
            privacyRow(QStringLiteral("Private"), QStringLiteral("Anyone with a link can view"),
                       QStringLiteral("PrivacyPrivate"), false, false)};
  if (model_->session()->settings().supportsCollaboration()) {
    rows << privacyRow(QStringLiteral("Collaboration"),
                       QStringLiteral("Share a link with a friend and start collaborating"),
                       QStringLiteral("PrivacyCollab"), false, true);
  }
  setPrivacyViewModels(rows);
  updatePostButtonTitle();
}

std::shared_ptr<SBPostCellViewModel> SBShareSonbrixViewModel::privacyRow(const QString& title, const QString& detail,
                                                                         const QString& image, bool isPublic,
                                                                         bool collaborative) {
  auto row = std::make_shared<SBPostCellViewModel>(privacyIdentifier);
  row->setTitle(SBCoreKitConstants::localizedString(title));
  row->setDetailText(SBCoreKitConstants::localizedString(detail));
  row->imagePNG = image;
  row->delegate = rowDelegate();
  // Both flags are written on each choice, so moving from Collaboration to Private also clears
  // collaborative and turns the title from "Send" back to "Save". The row holds a plain pointer to
  // the view model and must not be selected after it is gone.
  row->onSelected = [this, isPublic, collaborative] {
    content()->isPublic = isPublic;
    content()->collaborative = collaborative;
    updatePostButtonTitle();
  };
  return row;
}

void SBShareSonbrixViewModel::updatePostButtonTitle() {
  postButtonTitle = upperLocalized(content()->collaborative ? "Send" : "Save");
}

platform::reactive::Signal SBShareSonbrixViewModel::shareSignal() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  // The callback holds the view model weakly, so an upload that outlives the screen drops its
  // reports instead of keeping the screen alive.
  return model_->shareWithProgress([weak](bool uploading, double fraction) {
    if (const auto self = std::static_pointer_cast<SBShareSonbrixViewModel>(weak.lock())) {
      self->setProgress(SBCoreKitConstants::statusToString(uploading ? 1 : 0), fraction);
    }
  });
}

// Kept out of the constructor because the callbacks need weak_from_this, which works only once a
// shared pointer owns the object. A second call returns at once, and its scheduler is ignored.
void SBShareSonbrixViewModel::prepareMentionMatching(std::shared_ptr<platform::reactive::Scheduler> scheduler) {
  if (mentionSearch_) return;
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  mentionSearch_ = std::make_unique<SBMentionSearch>(
      model_->session(),
      [weak](const Mentions& users) {
        const auto self = std::static_pointer_cast<SBShareSonbrixViewModel>(weak.lock());
        if (!self) return;
        // The old error is cleared before the observers run, so they never see a new list beside a
        // stale failure.
        self->mentionError_.reset();
        self->mentionsResult_ = users;
        self->mentionObservers_.notify();
      },
      std::move(scheduler),
      [weak](const platform::foundation::Error& error) {
        const auto self = std::static_pointer_cast<SBShareSonbrixViewModel>(weak.lock());
        if (!self) return;
        // Only the error changes; observers are woken here too, so a handler should check
        // mentionError before it treats the list as new.
        self->mentionError_ = error;
        self->mentionObservers_.notify();
      });
}

void SBShareSonbrixViewModel::mentionMatch(const QString& text) {
  // Text that arrives before prepareMentionMatching is dropped, not queued.
  if (mentionSearch_ && !text.isEmpty()) mentionSearch_->search(text);
}
