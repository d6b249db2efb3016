#pragma once

#include "SonbrixKit/share/SBMentionEntry.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/AttributedString.h"

#include <functional>
#include <memory>
#include <optional>

class SBMediaPost;
class SBUserMentionViewModel;

// A text view that understands "@" mentions, for the comment field and the caption
// editor: it follows the mention being typed (SBMentionEntry), asks for candidates,
// shows inserted names in blue carrying their records, keeps the length limit, and
// inserts a chosen candidate. Main thread; the screen owns it beside its text view.
class SBMentionField : public platform::ui::TextViewDelegate {
 public:
  struct Hooks {
    // The name typed after "@"; none for a bare "@" when the field offers the post's people for it.
    std::function<void(const std::optional<QString>& query)> search;
    std::function<void()> hideCandidates;
    // The text after every change, mentions marked.
    std::function<void(const platform::ui::AttributedString& text)> changed;
  };

  SBMentionField(qsizetype limit, bool bareMarkSearches, Hooks hooks);

  void attach(platform::ui::TextView& view);
  // Shows `text` (a saved caption with its mentions), nothing being typed.
  void show(const platform::ui::AttributedString& text);
  platform::ui::AttributedString text() const;
  bool isTypingMention() const { return entry_.isTypingMention(); }
  // The candidate search answered; none found ends the mention being typed. Whether
  // the candidates are to be shown.
  bool candidatesArrived(bool found);
  // Puts the candidate in place of the mention being typed (the whole text when it is
  // empty) followed by a blank; false when nothing was put in.
  bool insert(const std::shared_ptr<SBUserMentionViewModel>& candidate);
  // Empties the field and puts the candidate in; the field takes the keyboard.
  void reply(const std::shared_ptr<SBUserMentionViewModel>& candidate);

  // Fades the candidate list in or out. A fade-out hides the list at its end only
  // when no fade-in came meanwhile: the search's answers and the typing cross often.
  static void showCandidates(const std::shared_ptr<platform::ui::View>& list, bool show);
  // "[SB]Mentioned post", when someone is signed in.
  static void trackMention(const SBMediaPost& post, const QString& signedInUserId,
                           const SBUserMentionViewModel& candidate);

  bool textViewShouldChangeText(platform::ui::TextView&, int position, int length, const QString& text) override;
  void textViewDidChange(platform::ui::TextView& view) override;
  void textViewDidChangeSelection(platform::ui::TextView& view) override;

 private:
  void display(qsizetype caret);

  SBMentionEntry entry_;
  bool bareMarkSearches_;
  Hooks hooks_;
  platform::ui::TextView* view_ = nullptr;
};
