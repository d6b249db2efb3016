#pragma once

#include "SonbrixKit/share/SBMentionedCaption.h"
#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"
#include "SonbrixKit/social/models/SBMentionSearch.h"

#include <optional>

class SBShareSonbrixModel;

// The view model of the service's post composer: the privacy rows (public, private,
// and collaboration when the host supports it), the signed-in user's row, the post
// button's title and the share through the model. Main thread.
class SBShareSonbrixViewModel : public SBShareSonbrixBaseViewModel {
 public:
  static inline const QString userIdentifier = QStringLiteral("LOGOUTSONBRIX");

  // Makes the content public until another privacy row is chosen.
  SBShareSonbrixViewModel(std::shared_ptr<SBShareSonbrixModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBShareSonbrixModel>& shareModel() const { return model_; }
  const std::shared_ptr<SBPostCellViewModel>& userViewModel() const { return userViewModel_; }

  // The caption as the composer edits it, mentions marked.
  SBMentionedCaption commentAttributedString;
  // The caption with mentions written by user id, for the service; nothing when empty.
  std::optional<QString> getFormattedCaptionString() const { return commentAttributedString.formattedForService(); }

  using Mentions = SBMentionSearch::Mentions;

  // Starts the mention search (SBMentionSearch), once: each answer becomes
  // `mentionsResult`. Answers arrive on `scheduler`.
  void prepareMentionMatching(
      std::shared_ptr<platform::reactive::Scheduler> scheduler = platform::reactive::Scheduler::main());
  // The text typed after "@"; an empty one is ignored.
  void mentionMatch(const QString& text);
  const Mentions& mentionsResult() const { return mentionsResult_; }
  // The last search's failure, until a search answers again; the results stay as they were.
  const std::optional<platform::foundation::Error>& mentionError() const { return mentionError_; }
  // Runs `handler` after each new suggestion list.
  [[nodiscard]] platform::foundation::Observation observeMentionsResult(std::function<void()> handler) {
    return mentionObservers_.add(std::move(handler));
  }

  // Uploads through the model, reporting its status text and fraction.
  platform::reactive::Signal shareSignal() override;

 private:
  std::shared_ptr<SBPostCellViewModel> privacyRow(const QString& title, const QString& detail, const QString& image,
                                                  bool isPublic, bool collaborative);
  void updatePostButtonTitle();

  std::shared_ptr<SBShareSonbrixModel> model_;
  std::shared_ptr<SBPostCellViewModel> userViewModel_;
  std::unique_ptr<SBMentionSearch> mentionSearch_;
  Mentions mentionsResult_;
  std::optional<platform::foundation::Error> mentionError_;
  platform::foundation::ObserverList<> mentionObservers_;
};
