#pragma once

// Where the seconds of a trim strip lie: one cell per second of media, with
// `maxVideoTime` seconds across the strip's width. Widths in points, times in
// seconds; content x counts from the strip's content origin (time 0).
struct SBTimeStripGeometry {
  double controlWidth = 0;
  double stripWidth = 0;
  double totalTime = 0;
  double maxVideoTime = 6.0;

  double getCellSize() const { return stripWidth / maxVideoTime; }
  double getRealContentSizeForActualTime() const { return stripWidth * totalTime / maxVideoTime; }
  // 0 without media.
  int getTotalNumberOfEntries() const;
  double getComputedScrollViewSize() const { return getTotalNumberOfEntries() * getCellSize(); }
  // The part of the last cell that lies past the end of the media.
  double maskingWidth() const { return getComputedScrollViewSize() - getRealContentSizeForActualTime(); }
  double contentXForTime(double seconds) const;
  // Clamped to 0 … totalTime; 0 without content.
  double timeForContentX(double x) const;
};
