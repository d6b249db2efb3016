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
//
// The account is trusted only beside the identifier of the project it was written for: a
// video that came from elsewhere (a rebuilt collaboration's, say) may carry any tag, and
// frames copied on its word would be another person's packets joined unchecked.
class SBCompositeCells {
 public:
  using MediaTime = platform::media::MediaTime;
  static inline const QString tagName = QStringLiteral("vocalyne-cells");
  static inline const QString projectTagName = QStringLiteral("vocalyne-project");

  // Every cell black.
  static SBCompositeCells black(const QStringList& spots);
  // The composite's own account, written for the project `projectIdentifier`; every cell
  // unknown when it has none (a composite made by an earlier version, or not by a merge of
  // this project) or cannot be read.
  static SBCompositeCells ofComposite(const QString& path, const QString& projectIdentifier);

  // Until when the cell shows a take; none when unknown.
  std::optional<MediaTime> takeEndIn(const QString& spot) const;
  // The same cells with a take in `spot` until `end`, black after it.
  SBCompositeCells withTake(const QString& spot, const MediaTime& end) const;
  // The tags to write into a composite of the project `projectIdentifier`.
  QVariantMap tags(const QString& projectIdentifier) const;

 private:
  QMap<QString, MediaTime> takeEnds_;
};
