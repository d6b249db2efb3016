/*
 * Forwards each question about a running export to whichever of the two kinds the variant holds.
 * One generic lambda serves both, and a null pointer, as before setSession, gets a neutral answer.
 * The thumbnail has its own mutex because another thread may set it.
 */
#include "studio/composition/SBVideoExportSession.h"

namespace {

// The two kinds give their output differently, one as a URL and one as a local path, so overloads
// let the visitor in outputURL treat them alike.
QUrl outputURLOf(const std::shared_ptr<SBAppAVAssetExportSession>& session) { return session->outputURL(); }
QUrl outputURLOf(const std::shared_ptr<platform::media::ExportSession>& session) {
  return QUrl::fromLocalFile(session->outputPath());
}

}  // namespace

QImage SBVideoExportSession::thumbnail() const {
  std::lock_guard lock(thumbnailMutex_);
  return thumbnail_;
}

void SBVideoExportSession::setThumbnail(const QImage& image) {
  std::lock_guard lock(thumbnailMutex_);
  thumbnail_ = image;
}

float SBVideoExportSession::progress() const {
  return std::visit([](const auto& session) { return session ? session->progress() : 0.0f; }, session_);
}

platform::media::ExportSession::Status SBVideoExportSession::status() const {
  return std::visit(
      [](const auto& session) { return session ? session->status() : platform::media::ExportSession::Status::Unknown; },
      session_);
}

platform::foundation::Error SBVideoExportSession::error() const {
  return std::visit([](const auto& session) { return session ? session->error() : platform::foundation::Error{}; },
                    session_);
}

QUrl SBVideoExportSession::outputURL() const {
  return std::visit([](const auto& session) { return session ? outputURLOf(session) : QUrl(); }, session_);
}

void SBVideoExportSession::cancelExport() {
  std::visit(
      [](const auto& session) {
        if (session) session->cancelExport();
      },
      session_);
}
