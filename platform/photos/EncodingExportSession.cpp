/*
 * Puts a media encoding session behind the library's export interface. The output path and file
 * type are passed on only when the export starts, so the URL must be set before that.
 */
#include "platform/photos/EncodingExportSession.h"

#include "platform/media/Composition.h"

#include <QFileInfo>

namespace platform::photos {

std::shared_ptr<AssetExportSession> EncodingExportSession::make(std::shared_ptr<const media::Asset> asset,
                                                                const QString& presetName) {
  // Passthrough gets no session here, so callers must handle null.
  if (!asset || presetName == QLatin1String(media::ExportPreset::passthrough)) return nullptr;
  auto session = media::ExportSession::create(media::Composition::withAsset(*asset), presetName);
  return std::shared_ptr<EncodingExportSession>(
      new EncodingExportSession(std::move(asset), presetName, std::move(session)));
}

void EncodingExportSession::exportAsynchronously(std::function<void()> completion) {
  const QString output = outputURL_.toLocalFile();
  session_->setOutputPath(output);
  // Any extension but "mov", in either case, gives MPEG-4.
  session_->setOutputFileType(QFileInfo(output).suffix().toLower() == QStringLiteral("mov")
                                  ? media::MovieFileType::QuickTimeMovie
                                  : media::MovieFileType::MPEG4);
  session_->setShouldOptimizeForNetworkUse(true);
  session_->exportAsynchronously(std::move(completion));
}

}  // namespace platform::photos
