/*
 * Turns typed text into lists of users to mention. Each text passes through one long-lived
 * subscription that drops repeats, waits for a pause, starts a search and abandons the previous
 * one. Failures travel through it as ordinary values and are sorted out at the end, which is what
 * lets the search survive them.
 */
#include "SonbrixKit/social/models/SBMentionSearch.h"

#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/Logging.h"

using platform::reactive::Signal;

namespace {
Signal usersMatching(const std::shared_ptr<SBSession>& session, const QString& text) {
  using Mentions = SBMentionSearch::Mentions;
  // The length counts UTF-16 units: 32 still asks the service, 33 does not. Answering an empty
  // list, rather than nothing, lets the screen clear its earlier names.
  if (text.isEmpty() || text.size() > SBMentionSearch::longestQuery || !session) {
    return Signal::value(QVariant::fromValue(Mentions{}));
  }
  // The error becomes a value here, inside the single search. Passed on as an error it would end
  // the outer subscription, and later texts would find no listener.
  return session->usersForMentionPrefix(text)
      .map([](const QVariant& page) {
        // Entries of another type, or null, are skipped, and an answer without a page gives an
        // empty list.
        Mentions users;
        if (const auto found = page.value<std::shared_ptr<SBPagination>>()) {
          for (const QVariant& user : found->data) {
            if (auto mention = user.value<std::shared_ptr<SBMediaPostCommentMention>>()) users << mention;
          }
        }
        return QVariant::fromValue(users);
      })
      .catchError([](const platform::foundation::Error& error) {
        qCWarning(lcSonbrixSocial) << "the mention search failed:" << error.description();
        return Signal::value(QVariant::fromValue(error));
      });
}
}  // namespace

// The subscription uses `texts_`, so that member must stay declared before `searching_`. Typing
// "a", "an", "ann" within the pause searches only "ann". Repeats are dropped before the pause, so
// "an", "ann", "an" typed quickly still lets the last "an" through.
SBMentionSearch::SBMentionSearch(std::shared_ptr<SBSession> session, std::function<void(const Mentions&)> found,
                                 std::shared_ptr<platform::reactive::Scheduler> scheduler, Failed failed)
    : searching_(texts_.signal()
                     .distinctUntilChanged()
                     .throttle(pauseSeconds, scheduler)
                     .map([session](const QVariant& text) {
                       // The search is handed on as a signal inside a value, so that switching to
                       // the latest can drop an older answer that arrives late.
                       return QVariant::fromValue(usersMatching(session, text.toString()));
                     })
                     .switchToLatest()
                     .deliverOn(scheduler)
                     .subscribeNext([found, failed](const QVariant& answer) {
                       // The error type is what marks a failed search. `found` is called without a
                       // check and must be set, while `failed` may be left empty.
                       if (!answer.canConvert<platform::foundation::Error>()) return found(answer.value<Mentions>());
                       if (failed) failed(answer.value<platform::foundation::Error>());
                     })) {}

// The same text sent twice in a row is searched once, even if that search failed.
void SBMentionSearch::search(const QString& text) { texts_.sendNext(text); }
