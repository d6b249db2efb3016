/*
 * Runs one export session from start to final report. A repeating timer turns session progress
 * into completion calls, and the session's end is passed to the main queue, where `finish` reports
 * the result. The job must be owned by a `shared_ptr`, as `start` takes shared and weak references
 * to it.
 */
#include "SonbrixKit/upload/SBExportJob.h"

#include "SonbrixKit/core/foundation/SBBackgroundTask.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/foundation/SBTimer.h"
#include "SonbrixKit/upload/SBVideoStill.h"
#include "platform/foundation/DispatchQueue.h"

#include <QFile>

#include <algorithm>

using platform::media::ExportSession;

SBExportJob::SBExportJob(std::shared_ptr<ExportSession> session, Report report,
                         SBVideoRenderer::CompletionHandler completion, SBVideoRenderer::ErrorHandler failure)
    : session_(std::move(session)), report_(report), completion_(std::move(completion)), failure_(std::move(failure)) {}

SBExportJob::~SBExportJob() {
  if (timer_) timer_->invalidate();
}

void SBExportJob::start() {
  running_ = true;
  backgroundTask_ = std::make_shared<SBBackgroundTask>();
  timer_ = std::make_unique<SBTimer>();
  // The timer holds the job weakly, whereas the export's callback holds it strongly and keeps it
  // alive until the end.
  timer_->scheduledTimerWithTimeInterval(0.1, true, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->tick();
  });
  session_->exportAsynchronously([self = shared_from_this()] {
    platform::foundation::DispatchQueue::main().async([self] {
      // `finish` resets `backgroundTask_`, so this copy keeps the task alive if the block runs
      // during the call.
      const auto task = self->backgroundTask_;
      task->onApplicationActivePerformBlockOnce([self] { self->finish(); });
    });
  });
}

void SBExportJob::cancel() { session_->cancelExport(); }

void SBExportJob::tick() {
  if (!running_ || !completion_) return;
  double value = report_.progressOffset + (1 - report_.progressOffset) * session_->progress();
  // With an offset of 0.5 and progress stuck at 0.4, ticks give 0.7, then 0.72, then 0.72 again,
  // because the nudge is added to the computed value.
  if (value <= lastValue_) value += 0.02;
  lastValue_ = value;
  completion_(std::min(value, 0.99), report_.durationSeconds, report_.contentRatio, {});
}

void SBExportJob::finish() {
  running_ = false;
  timer_->invalidate();
  const QString output = session_->outputPath();
  switch (session_->status()) {
    case ExportSession::Status::Completed:
      if (completion_) {
        completion_(1.0, report_.durationSeconds, report_.contentRatio, SBVideoStill::firstFrame(output));
      }
      break;
    case ExportSession::Status::Cancelled:
      QFile::remove(output);
      if (failure_) failure_(SBSessionError::userCanceledAction());
      break;
    default:
      QFile::remove(output);
      if (failure_) failure_(session_->error());
      break;
  }
  // Released last, so background time also covers the still and the handlers.
  backgroundTask_.reset();
}
