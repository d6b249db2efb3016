#pragma once

#include "SonbrixKit/share/SBMentionedCaption.h"
#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/ScopedDisposable.h"

class SBMediaPostCommentMention;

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

  using Mentions = QList<std::shared_ptr<SBMediaPostCommentMention>>;
  // Longer texts typed after "@" are not searched.
  static constexpr qsizetype longestMentionQuery = 32;
  static constexpr double mentionPauseSeconds = 0.3;

  // Starts the mention search, once: a text given to `mentionMatch` is searched when
  // typing has paused, only the latest one counts, and each answer becomes
  // `mentionsResult`. A text that is not searched answers an empty list; a failed
  // search answers nothing. Answers arrive on `scheduler`.
  void prepareMentionMatching(
      std::shared_ptr<platform::reactive::Scheduler> scheduler = platform::reactive::Scheduler::main());
  // The text typed after "@"; an empty one is ignored.
  void mentionMatch(const QString& text);
  const Mentions& mentionsResult() const { return mentionsResult_; }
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
  platform::reactive::Subject mentionSearchText_;
  std::optional<platform::reactive::ScopedDisposable> mentionSearch_;
  Mentions mentionsResult_;
  platform::foundation::ObserverList<> mentionObservers_;
};
