#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/reactive/Subject.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class SBMediaPostCommentMention;
class SBSession;

// The search for users to mention in a caption or a comment, shared by every
// text that offers "@" names. A text is searched once typing has paused for 0.3
// seconds, and only the latest one counts; a text of 1 to 32 characters asks the
// service (one page of 60 users), any other answers an empty list at once. A failed
// search goes to `failed`, when given, and the search goes on with the next text.
// Answers reach `found` and `failed` on `scheduler` for the life of the object. Main
// thread.
class SBMentionSearch {
 public:
  using Mentions = QList<std::shared_ptr<SBMediaPostCommentMention>>;
  static constexpr qsizetype longestQuery = 32;
  static constexpr double pauseSeconds = 0.3;

  using Failed = std::function<void(const platform::foundation::Error& error)>;

  SBMentionSearch(std::shared_ptr<SBSession> session, std::function<void(const Mentions&)> found,
                  std::shared_ptr<platform::reactive::Scheduler> scheduler = platform::reactive::Scheduler::main(),
                  Failed failed = {});

  // The text typed after "@".
  void search(const QString& text);

 private:
  platform::reactive::Subject texts_;
  platform::reactive::ScopedDisposable searching_;
};
