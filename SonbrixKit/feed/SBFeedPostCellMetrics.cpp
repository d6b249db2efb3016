/*
 * Computes the heights of a post row and its parts from plain numbers, without touching views;
 * rowHeight adds up the media and caption heights its caller passes in.
 */
#include "SonbrixKit/feed/SBFeedPostCellMetrics.h"

#include <algorithm>

namespace SBFeedPostCellMetrics {

namespace {
constexpr double tabletMargins = 40;
constexpr double emptyCaption = 12;
constexpr double captionPadding = 16;
constexpr double shortestCaption = 24;
// Phone: header, the gap under the caption, and the action bar with its counts.
constexpr double phoneHeader = 77;
constexpr double phoneBottomGap = 12;
constexpr double phoneActions = 42;
constexpr double overlayTitleAndClose = 50;
}  // namespace

double mediaHeight(double frameWidth, double heightPerWidth, bool tablet) {
  // A tablet gives the media half the width left after the margins: 840 points at a ratio of 1
  // make (840 - 40) * 0.5 = 400.
  if (tablet) return (frameWidth - tabletMargins) * heightPerWidth * 0.5;
  return frameWidth * heightPerWidth;
}

double captionHeight(double rowsHeight) {
  if (rowsHeight == 0) return emptyCaption;
  // Rows of 5 points would make 21 and are raised to 24; rows of 20 make 36.
  return std::max(rowsHeight + captionPadding, shortestCaption);
}

double rowHeight(double media, double caption, bool musicRow, bool promoted, bool tablet) {
  const double extras = (musicRow ? musicRowHeight : 0) + (promoted ? promotedLineHeight : 0);
  // The caption height is ignored on a tablet.
  if (tablet) return media + extras + tabletMargins;
  return caption + phoneHeader + phoneBottomGap + media + extras + phoneActions;
}

CollaboratorsOverlay collaboratorsOverlay(int listed, int others, double mediaHeight) {
  if (others == 0) return {ownerAloneOverlayHeight, false};
  const double wanted = collaboratorRowHeight * listed + overlayTitleAndClose;
  const double limit = mediaHeight - overlayFadeHeight;
  // An exact fit already counts as too tall and returns true with the limit.
  if (wanted < limit) return {wanted, false};
  return {limit, true};
}

}  // namespace SBFeedPostCellMetrics
