#pragma once

#include "SonbrixKit/upload/SBVideoRenderer.h"
#include "platform/media/ExportSession.h"

#include <memory>

class SBBackgroundTask;
class SBTimer;

// One upload render's export: keeps the application working in the background,
// reports progress every tenth of a second on the main queue (never above 0.99
// before the end; a stalled export moves once by 0.02), and when the export ends
// (handled once the application is active, on the main queue) takes a still of
// the output and reports it, or removes the output and reports the error.
class SBExportJob : public std::enable_shared_from_this<SBExportJob> {
 public:
  struct Report {
    double progressOffset = 0;  // the fraction reported at the export's start
    double durationSeconds = 0;
    int64_t contentRatio = 0;
  };
  SBExportJob(std::shared_ptr<platform::media::ExportSession> session, Report report,
              SBVideoRenderer::CompletionHandler completion, SBVideoRenderer::ErrorHandler failure);
  ~SBExportJob();

  void start();
  void cancel();
  bool isRunning() const { return running_; }

 private:
  void tick();
  void finish();

  std::shared_ptr<platform::media::ExportSession> session_;
  Report report_;
  SBVideoRenderer::CompletionHandler completion_;
  SBVideoRenderer::ErrorHandler failure_;
  std::unique_ptr<SBTimer> timer_;
  std::shared_ptr<SBBackgroundTask> backgroundTask_;
  double lastValue_ = 0;
  bool running_ = false;
};
