/*
 * Decides how a video is prepared for upload and starts the export job that does it. The upright
 * track size is matched against two ratio tables, one giving a target size and the other a ratio
 * code for the report. Sources already small enough in size and bit rate pass through; others are
 * exported at the target size.
 */
#include "SonbrixKit/upload/SBSonbrixVideoRenderer.h"

#include "SonbrixKit/upload/SBExportJob.h"
#include "SonbrixKit/upload/SBUploadEncoding.h"

#include <array>
#include <cmath>

using platform::media::MediaTime;

namespace {

constexpr long long passthroughBitRateLimit = 3'000'000;
constexpr double longestSeconds = 600;

struct SizeRow {
  float ratio;
  QSize size;
};
// Ratios are width over height. This table has no 4:5 row while `codeRows` does, and
// `sonbrixResolution` uses that difference.
const std::array<SizeRow, 7> sizeRows{{{1.0f, {960, 960}},
                                       {4.0f / 3, {1024, 768}},
                                       {3.0f / 4, {768, 1024}},
                                       {2.0f / 3, {640, 960}},
                                       {3.0f / 2, {960, 640}},
                                       {16.0f / 9, {1280, 720}},
                                       {9.0f / 16, {720, 1280}}}};

struct CodeRow {
  float ratio;
  int64_t code;
};
const std::array<CodeRow, 8> codeRows{{{1.0f, 1},
                                       {4.0f / 3, 2},
                                       {3.0f / 4, 3},
                                       {2.0f / 3, 6},
                                       {3.0f / 2, 5},
                                       {16.0f / 9, 7},
                                       {9.0f / 16, 8},
                                       {4.0f / 5, 4}}};

// The row whose ratio is nearest; the earlier on a tie.
template <typename Rows>
const typename Rows::value_type& nearest(const Rows& rows, QSize natural) {
  // The height must not be zero; both callers turn away empty sizes first.
  const float ratio = static_cast<float>(natural.width()) / static_cast<float>(natural.height());
  const auto* best = &rows.front();
  for (const auto& row : rows) {
    if (std::fabs(row.ratio - ratio) < std::fabs(best->ratio - ratio)) best = &row;
  }
  return *best;
}

// Rounds to the nearest even number and never below 2: 719 becomes 720, and 0.4 becomes 2.
int even(double value) { return std::max(2, static_cast<int>(std::lround(value / 2)) * 2); }

}  // namespace

std::shared_ptr<SBSonbrixVideoRenderer> SBSonbrixVideoRenderer::renderer() {
  static const auto shared = std::make_shared<SBSonbrixVideoRenderer>();
  return shared;
}

QSize SBSonbrixVideoRenderer::sonbrixResolution(QSize natural) {
  if (natural.isEmpty()) return {};
  const SizeRow& row = nearest(sizeRows, natural);
  // Comparing floats exactly works because both tables write the shared ratios with the same
  // expressions. For 1080 by 1350 the tables disagree (3:4 against 4:5), so the picture is scaled
  // by about 0.711 to 768 by 960 and keeps its shape.
  if (nearest(codeRows, natural).ratio != row.ratio) {
    // Stretching to the table size would change the picture's shape (4:5 to 3:4).
    const double scale = std::min({1.0, static_cast<double>(row.size.width()) / natural.width(),
                                   static_cast<double>(row.size.height()) / natural.height()});
    return {even(natural.width() * scale), even(natural.height() * scale)};
  }
  // A picture smaller on both sides is not enlarged: 640 by 360 stays as it is, while 1920 by 1080
  // becomes 1280 by 720.
  if (natural.width() < row.size.width() && natural.height() < row.size.height()) return natural;
  return row.size;
}

int64_t SBSonbrixVideoRenderer::sonbrixResolutionRatio(QSize natural) {
  if (natural.isEmpty()) return 0;
  return nearest(codeRows, natural).code;
}

void SBSonbrixVideoRenderer::renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                                              CompletionHandler completion, ErrorHandler failure) {
  const auto found = lastVideoTrack(*asset, failure);
  if (!found) return;
  const auto& track = *found;
  const QSize natural = SBUploadEncoding::uprightSize(track);
  const QSize target = sonbrixResolution(natural);
  const int64_t code = sonbrixResolutionRatio(natural);
  // Longer videos are cut to their first 600 seconds, and the report carries the shortened
  // duration.
  const double seconds = std::min(asset->duration().seconds(), longestSeconds);
  const platform::media::MediaTimeRange range{MediaTime::zero(), MediaTime::withSeconds(seconds, 600)};
  // All three conditions must hold: 1280 by 720 at 2,500,000 passes through, but 1920 by 1080 at
  // that rate is exported because it exceeds its target.
  const bool fits = track.bitRate < passthroughBitRateLimit && natural.width() <= target.width() &&
                    natural.height() <= target.height();
  const QString path = output.toLocalFile();
  auto session = fits ? SBUploadEncoding::passthroughSession(*asset, path, range)
                      : SBUploadEncoding::exportSession(*asset, target, path, range);
  // The offset of 0.5 makes the export's progress fill the second half of the reported range.
  start(std::make_shared<SBExportJob>(session, SBExportJob::Report{0.5, seconds, code}, std::move(completion),
                                      std::move(failure)),
        true);
}
