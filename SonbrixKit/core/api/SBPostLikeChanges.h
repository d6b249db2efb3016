#pragma once

#include "platform/reactive/Signal.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

// The likes and unlikes of posts this device sent, and the like state each left its
// post in: counted when a change is sent and again when it has ended (answered,
// refused and put back, or given up). A read of posts during which one of them was
// under way or ended may have been answered from before that change, so the read's
// like state of that post is not the newest: the person's own takes its place.
// Safe from any thread.
class SBPostLikeChanges {
 public:
  struct LikeState {
    bool isLiked = false;
    std::optional<qint64> likesCount;
  };

  // `read` (of a post, a page of posts or a list of them), whose posts that a change
  // concerned while it was read, or still concerns, get the state this device left
  // them in.
  static platform::reactive::Signal keepingOwnState(const std::shared_ptr<SBPostLikeChanges>& changes,
                                                    const platform::reactive::Signal& read);

  // A change of `postId` sent, which left the post in `state`.
  void sent(const QString& postId, const LikeState& state);
  // The post's state once the service answered the change or it was put back.
  void settled(const QString& postId, const LikeState& state);
  // One change of `postId` is no longer under way.
  void ended(const QString& postId);

 private:
  struct Change {
    quint64 mark = 0;
    int underWay = 0;
    LikeState state;
  };

  quint64 mark() const;
  void keepOwnState(const QVariant& answer, quint64 mark) const;

  mutable std::mutex mutex_;
  quint64 marks_ = 0;
  QHash<QString, Change> changes_;
};
