#pragma once

#include "platform/media/MediaTime.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What each cell of a project's composite shows: until when a take is drawn in it (zero:
// never, the cell is black throughout). The merge writes it into the composite it makes,
// as a container tag, and reads it back from the composite a take goes into: the project's
// clips say what a cell holds now, not what an older composite shows (a take deleted, a
// cell emptied since are still drawn there), and the fast merge may copy only frames whose
// cell already shows what the new composite must.
class SBCompositeCells {
 public:
  using MediaTime = platform::media::MediaTime;
  static inline const QString tagName = QStringLiteral("vocalyne-cells");

  // Every cell black.
  static SBCompositeCells black(const QStringList& spots);
  // The composite's own account; every cell unknown when it has none (a composite made by
  // an earlier version, or not by a merge) or cannot be read.
  static SBCompositeCells ofComposite(const QString& path);

  // Until when the cell shows a take; none when unknown.
  std::optional<MediaTime> takeEndIn(const QString& spot) const;
  // The same cells with a take in `spot` until `end`, black after it.
  SBCompositeCells withTake(const QString& spot, const MediaTime& end) const;
  // The tag to write into the composite.
  QVariantMap tags() const;

 private:
  QMap<QString, MediaTime> takeEnds_;
};
