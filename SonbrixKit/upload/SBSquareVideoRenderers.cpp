/*
 * Two renderers that differ only in the numbers they pass on. Each sets the Vine flag shared by
 * the compositors, then hands over to the common square render with its own side length and time
 * limit.
 */
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"

#include "SonbrixKit/upload/SBCubriloCompositor.h"

void SBInstagramVideoRenderer::renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset,
                                                const QUrl& output, CompletionHandler completion,
                                                ErrorHandler failure) {
  // The flag is static, so a value left by a Vine render would otherwise still stand here.
  SBCubriloCompositor::setVineExport(false);
  renderSquaredVideoAsset(asset, output, QSize(0, 0), 60, std::move(completion), std::move(failure));
}

void SBVineVideoRenderer::renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                                           CompletionHandler completion, ErrorHandler failure) {
  SBCubriloCompositor::setVineExport(true);
  renderSquaredVideoAsset(asset, output, QSize(720, 720), 6.5, std::move(completion), std::move(failure));
}
