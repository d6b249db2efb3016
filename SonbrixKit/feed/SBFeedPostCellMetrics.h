#pragma once

// The arithmetic of a post row: how high its media, caption, whole row and
// collaborators overlay are. Lengths in points. On a tablet the media takes half the
// width beside the caption column, so the caption does not count in the row.
namespace SBFeedPostCellMetrics {

inline constexpr double musicRowHeight = 48;
inline constexpr double promotedLineHeight = 28;
inline constexpr double collaboratorRowHeight = 40;
// The collaborators overlay when the service lists only the owner.
inline constexpr double ownerAloneOverlayHeight = 80;
// How much of a too-long collaborators list fades out at the bottom.
inline constexpr double overlayFadeHeight = 16;

// `heightPerWidth`: the post's aspect ratio as height over width.
double mediaHeight(double frameWidth, double heightPerWidth, bool tablet);
// `rowsHeight`: the caption row and the view-more row together; 0 when neither shows.
double captionHeight(double rowsHeight);
double rowHeight(double media, double caption, bool musicRow, bool promoted, bool tablet);

struct CollaboratorsOverlay {
  double height;
  // The list does not fit: its bottom fades and it scrolls past the fade.
  bool fades;
};
// `listed`: every user of the page, the owner included when listed; `others`: those
// who are not the owner.
CollaboratorsOverlay collaboratorsOverlay(int listed, int others, double mediaHeight);

}  // namespace SBFeedPostCellMetrics
