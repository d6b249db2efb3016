#pragma once

#include "SonbrixKit/activity/SBActivityRowViewModel.h"

// The row of users acting on one post or on the viewer: their names (each a link),
// the message, a quoted comment for a single user's comment or mention (its mentions
// and hashtags links too), and the age; the post's thumbnail opens the post. Main
// thread.
class SBActivityUserActionViewModel : public SBActivityRowViewModel {
 public:
  SBActivityUserActionViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                std::shared_ptr<SBViewManager> viewManager);

  virtual void postImageSelected();
  // A peek at the post; null when the row has no video.
  std::shared_ptr<platform::ui::ViewController> previewPost() const;
  // One user opens their profile, several the list of them titled "Activity".
  void activityMessageSelected() override;
  // A "hash://<tag>" address opens the tag's feed; anything else nothing.
  void shouldInteractWithURL(const QUrl& url) const;
  // The user of that index among the row's users: their profile while the row has
  // fewer than six users, else the list of them.
  void handleUserNameSelected(int index) const;
  // The mention of that index among the quoted comment's mentions: its profile.
  void handleMentionSelected(int index) const;
  // A tap on a marked part of the message, by its attribute name and value.
  void linkSelected(const QString& attribute, const QString& value) const;

 private:
  std::shared_ptr<SBMediaPostComment> quotedComment() const;
};
