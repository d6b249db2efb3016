/*
 * Runs a clip's effect render in the background and passes its progress and outcome to a
 * completion on the main queue.
 */
#include "studio/audio/SBAudioExportMixer.h"

#include "platform/foundation/DispatchQueue.h"
#include "studio/audio/SBAudioEffectRender.h"
#include "studio/audio/SBClipEffectMetadata.h"

#include <memory>

using platform::foundation::DispatchQueue;

void SBAudioExportMixer::recordAudioToURL(const QUrl& url, int bitRate, Completion completion) {
  if (!completion) return;
  platform::foundation::Error error;
  const QString source = metadata_.value(SBClipEffectMetadata::urlKey).toUrl().toLocalFile();
  // Shared ownership lets the copyable background job keep the render alive.
  std::shared_ptr<SBAudioEffectRender> render =
      SBAudioEffectRender::create(metadata_, source, url.toLocalFile(), bitRate, &error);
  if (!render) {
    completion(std::nullopt, error, 1.0);
    return;
  }
  // The job holds copies, so this mixer may be destroyed meanwhile.
  DispatchQueue::global().async([render, completion, metadata = metadata_] {
    bool succeeded = render->run([&completion](double progress) {
      DispatchQueue::main().async([completion, progress] { completion(std::nullopt, std::nullopt, progress); });
    });
    std::optional<platform::foundation::Error> failure;
    if (!succeeded) failure = render->error();
    // Queued after every progress report, so the final result follows them when the queue runs in
    // order.
    DispatchQueue::main().async([completion, metadata, failure] {
      if (failure)
        completion(std::nullopt, failure, 1.0);
      else
        completion(metadata, std::nullopt, 1.0);
    });
  });
}
