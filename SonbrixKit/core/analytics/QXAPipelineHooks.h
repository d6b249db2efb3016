#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the analytics lifecycle manager drives: the facade's hooks that would send the
// queued events, fetch the pipeline's configuration, archive the queue and open a
// session, and the tracking of the pipeline's own events. The facade's hooks do no
// work but call their completion; hooks may be called on any thread.
class QXAPipelineHooks {
 public:
  using Completion = std::function<void()>;

  virtual ~QXAPipelineHooks() = default;

  virtual void flush(Completion completion) = 0;
  virtual void fetchConfiguration(Completion completion) = 0;
  virtual void archive(Completion completion) = 0;
  virtual void newSession() = 0;
  virtual void trackEventProperties(const QString& event, const std::optional<QVariantMap>& properties) = 0;
};
