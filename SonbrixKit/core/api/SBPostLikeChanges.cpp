/*
 * Orders like changes and reads by one rising counter. A read notes the counter when it starts;
 * when its answer arrives, each post in it is compared with the last change recorded for that
 * post, and the state is replaced in place where the two overlapped.
 */
#include "SonbrixKit/core/api/SBPostLikeChanges.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"

using platform::reactive::Signal;

Signal SBPostLikeChanges::keepingOwnState(const std::shared_ptr<SBPostLikeChanges>& changes, const Signal& read) {
  // Deferring takes the mark at each subscription rather than when the signal is built. A signal
  // started late would otherwise carry an old mark and overrule newer answers.
  return Signal::defer([changes, read] {
    const quint64 sent = changes->mark();
    return read.map([changes, sent](const QVariant& answer) {
      changes->keepOwnState(answer, sent);
      return answer;
    });
  });
}

quint64 SBPostLikeChanges::mark() const {
  std::lock_guard lock(mutex_);
  return marks_;
}

void SBPostLikeChanges::sent(const QString& postId, const LikeState& state) {
  std::lock_guard lock(mutex_);
  Change& change = changes_[postId];
  change.mark = ++marks_;
  ++change.underWay;
  change.state = state;
}

void SBPostLikeChanges::settled(const QString& postId, const LikeState& state) {
  std::lock_guard lock(mutex_);
  changes_[postId].state = state;
}

// The new mark catches reads that began while the change was under way and are answered after it
// ended.
void SBPostLikeChanges::ended(const QString& postId) {
  std::lock_guard lock(mutex_);
  Change& change = changes_[postId];
  change.mark = ++marks_;
  change.underWay = std::max(change.underWay - 1, 0);
}

// The mutex is not recursive, so it is locked only once a single post is reached, after pages and
// lists have been unfolded by recursion.
void SBPostLikeChanges::keepOwnState(const QVariant& answer, quint64 mark) const {
  if (const auto page = answer.value<std::shared_ptr<SBPagination>>()) return keepOwnState(page->data, mark);
  if (answer.metaType() == QMetaType::fromType<QVariantList>()) {
    for (const QVariant& item : answer.toList()) keepOwnState(item, mark);
    return;
  }
  const auto post = answer.value<std::shared_ptr<SBMediaPost>>();
  if (!post) return;
  std::lock_guard lock(mutex_);
  const auto change = changes_.constFind(post->id);
  // Say a like is sent as mark 5, a read starts and notes 5, and the like ends as mark 6: 6 > 5,
  // so the own state wins. A read started afterwards notes 6 and its answer stands.
  if (change == changes_.cend() || (change->mark <= mark && change->underWay == 0)) return;
  post->isLiked = change->state.isLiked;
  post->setLikesCount(change->state.likesCount);
}
