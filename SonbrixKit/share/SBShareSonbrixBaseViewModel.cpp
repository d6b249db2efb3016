/*
 * Holds the state of a composing screen and offers its share and cancel commands. The constructor
 * takes the caption, thumbnail and feed choice from the content record and the settings; later row
 * choices go straight into that same record. A running share ends when the cancel command fires
 * the subject both commands use. Progress takes its own path: it is stored under a mutex on the
 * calling thread and announced on the main queue.
 */
#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "platform/foundation/DispatchQueue.h"

#include <QStringList>

using platform::reactive::Command;
using platform::reactive::Signal;

namespace {

// Splits at blanks and recases each word, so "funny CLIPS" becomes "Funny Clips". Two blanks in a
// row give an empty word, which is skipped but still joined, so the spacing is kept.
QString capitalisedWords(const QString& text) {
  QStringList words = text.split(QLatin1Char(' '));
  for (QString& word : words) {
    if (!word.isEmpty()) word = word.left(1).toUpper() + word.mid(1).toLower();
  }
  return words.join(QLatin1Char(' '));
}

// Rows are owned by the view model, so the rows' delegate may point back at it.
class RowChooser : public SBPostCellViewModelDelegate {
 public:
  explicit RowChooser(SBShareSonbrixBaseViewModel& viewModel) : viewModel_(viewModel) {}
  void selectedCellViewModel(SBPostCellViewModel& row, const QString& identifier) override {
    viewModel_.selectedCellViewModel(row, identifier);
  }

 private:
  SBShareSonbrixBaseViewModel& viewModel_;
};

}  // namespace

SBShareSonbrixBaseViewModel::SBShareSonbrixBaseViewModel(std::shared_ptr<SBShareSonbrixBaseModel> model,
                                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)),
      baseModel_(std::move(model)),
      rowDelegate_(std::make_shared<RowChooser>(*this)) {
  SBContent& content = *this->content();
  const QString hashtag = content.prefilledHashtag();
  if (!hashtag.isEmpty()) {
    content.caption = content.caption.isEmpty() ? hashtag : content.caption + QStringLiteral("\n#") + hashtag;
  }
  thumbnailURL = content.previewImage();
  const SBSettings& settings = baseModel_->session()->settings();
  // -1 stands for no fixed category; with another value there is nothing for the user to choose.
  if (settings.shareOnlyToCategory() != -1) shouldHideCategories_ = true;
  shouldPostToSonbrix_ = settings.featureToSonbrix();
  postToFeedLabel = SBCoreKitConstants::localizedString(QStringLiteral("Post to Sonbrix feed"));
}

const std::shared_ptr<SBContent>& SBShareSonbrixBaseViewModel::content() const { return baseModel_->content(); }

void SBShareSonbrixBaseViewModel::setShouldPostToSonbrix(bool post) {
  // The settings are written first, and the next composer on this session's settings starts from
  // them.
  baseModel_->session()->settings().setFeatureToSonbrix(post);
  shouldPostToSonbrix_ = post;
}

bool SBShareSonbrixBaseViewModel::shouldHideCategories() const {
  // The feed switch counts only while its row is shown: with the row hidden and the switch off,
  // the categories stay visible unless they were hidden explicitly.
  return shouldHideCategories_ || (shouldShowPostToSonbrixOption && !shouldPostToSonbrix_);
}

const QString& SBShareSonbrixBaseViewModel::captionString() const { return content()->caption; }

void SBShareSonbrixBaseViewModel::setCaptionString(const QString& caption) { content()->caption = caption; }

QString SBShareSonbrixBaseViewModel::progressLabel() const {
  std::scoped_lock lock(progressMutex_);
  return progressLabel_;
}

double SBShareSonbrixBaseViewModel::progress() const {
  std::scoped_lock lock(progressMutex_);
  return progress_;
}

// Both values change under one lock and before the notice is queued, so a handler finds these
// values or newer ones. The label and the fraction are read by separate calls, so a reader may
// still get them from two different updates.
void SBShareSonbrixBaseViewModel::setProgress(const QString& label, double fraction) {
  {
    std::scoped_lock lock(progressMutex_);
    progressLabel_ = label;
    progress_ = fraction;
  }
  // Uploads report from their own threads; observers live on the main thread.
  platform::foundation::DispatchQueue::main().async([weak = weak_from_this()] {
    if (const auto self = weak.lock()) static_cast<SBShareSonbrixBaseViewModel&>(*self).progressObservers_.notify();
  });
}

Command SBShareSonbrixBaseViewModel::shareCommand() {
  if (!shareCommand_) {
    // The command is made on first use because weak_from_this gives nothing inside the
    // constructor. It holds the view model weakly, since the view model owns the command and a
    // strong pointer would keep both alive for good.
    const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
    shareCommand_ = Command([weak, cancel = cancelUpload_](const QVariant&) {
      const auto self = std::static_pointer_cast<SBShareSonbrixBaseViewModel>(weak.lock());
      if (!self) return Signal::empty();
      // Read when the share starts, so a later change of the content does not alter the tracked
      // type.
      const QString type = self->content()->type();
      // The tracking sits after takeUntil, so a result that would come after a cancel is neither
      // passed on nor tracked.
      return self->shareSignal().takeUntil(cancel.signal()).doNext([type](const QVariant&) {
        QXAAnalytics::trackEvent(QStringLiteral("SHAREDPROJECT"),
                                 QVariantMap{{QStringLiteral("Destination"), QStringLiteral("SONBRIX")},
                                             {QStringLiteral("ShareType"), type}});
      });
    });
  }
  return *shareCommand_;
}

Command SBShareSonbrixBaseViewModel::cancelUploadCommand() {
  if (!cancelUploadCommand_) {
    cancelUploadCommand_ = Command([cancel = cancelUpload_](const QVariant&) {
      // The value itself does not matter; takeUntil ends the share on whatever the subject sends.
      cancel.sendNext(true);
      return Signal::empty();
    });
  }
  return *cancelUploadCommand_;
}

Signal SBShareSonbrixBaseViewModel::shareSignal() { return Signal::empty(); }

// Only the first page is used, and its values are not passed on: a subscriber sees completion or
// failure and then reads the rows from categoryViewModels. That optional stays unset until a page
// has arrived, which tells "not loaded" from "loaded but empty".
Signal SBShareSonbrixBaseViewModel::getLatestCategories() {
  const std::weak_ptr<SBBaseViewModel> weak = weak_from_this();
  return baseModel_->session()
      ->categories()
      .take(1)
      .doNext([weak](const QVariant& value) {
        const auto self = std::static_pointer_cast<SBShareSonbrixBaseViewModel>(weak.lock());
        const auto page = value.value<std::shared_ptr<SBPagination>>();
        // A value that is no page leaves the earlier rows in place.
        if (!self || !page) return;
        Rows rows;
        for (const QVariant& item : page->data) {
          const auto category = item.value<std::shared_ptr<SBCategory>>();
          if (!category || !category->allowedToPostTo()) continue;
          auto row = std::make_shared<SBPostCellViewModel>(categoriesIdentifier);
          row->setTitle(category->name);
          row->setDetailText(capitalisedWords(category->tagline));
          row->placeholderPNG = QStringLiteral("empty");
          row->delegate = self->rowDelegate();
          // The check mark follows the category already in the content, so loading again keeps the
          // user's choice visible.
          row->setChecked(category->id == self->content()->categoryID());
          // Captures the content and the id instead of the view model, so the row does not keep
          // its owner alive.
          row->onSelected = [content = self->content(), id = category->id] { content->setCategoryID(id); };
          rows << row;
        }
        self->categoryViewModels_ = rows;
      })
      .ignoreValues();
}

// Rows are compared by address, so two rows with equal titles are not both checked. An identifier
// of neither section, or a category choice before the categories are loaded, changes nothing.
void SBShareSonbrixBaseViewModel::selectedCellViewModel(SBPostCellViewModel& chosen, const QString& identifier) {
  Rows* section = nullptr;
  if (identifier == privacyIdentifier) section = &privacyViewModels_;
  if (identifier == categoriesIdentifier && categoryViewModels_) section = &*categoryViewModels_;
  if (!section) return;
  for (const auto& row : *section) row->setChecked(row.get() == &chosen);
}
