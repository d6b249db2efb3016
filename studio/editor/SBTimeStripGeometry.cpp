#include "studio/editor/SBTimeStripGeometry.h"

#include <QtGlobal>

#include <cmath>

int SBTimeStripGeometry::getTotalNumberOfEntries() const {
  if (totalTime <= 0 || stripWidth <= 0) return 0;
  // controlWidth × total ÷ (cell width × maxVideoTime), reduced to the ratio of
  // the two widths (1 when they agree): computed as written, widths such as 200.3
  // points round a whole number of seconds up to one cell too many.
  return int(std::ceil(totalTime * (controlWidth / stripWidth)));
}

double SBTimeStripGeometry::contentXForTime(double seconds) const {
  return totalTime > 0 ? getRealContentSizeForActualTime() * seconds / totalTime : 0;
}

double SBTimeStripGeometry::timeForContentX(double x) const {
  const double content = getRealContentSizeForActualTime();
  return content > 0 ? qBound(0.0, x * totalTime / content, totalTime) : 0;
}
