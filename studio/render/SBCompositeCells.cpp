/*
 * Converts between a map of cell to take end and the text of two container tags. A merge reads the
 * old composite's map, replaces the entry of the recorded cell and writes the result into the new
 * file. Reading accepts the map only if the project tag matches and every entry parses.
 */
#include "studio/render/SBCompositeCells.h"

#include "platform/media/MovieTags.h"

// The tag lists "spot:value/timescale", space-separated: times exactly as the merge had them.
SBCompositeCells SBCompositeCells::black(const QStringList& spots) {
  SBCompositeCells cells;
  for (const QString& spot : spots) cells.takeEnds_.insert(spot, MediaTime::zero());
  return cells;
}

SBCompositeCells SBCompositeCells::ofComposite(const QString& path, const QString& projectIdentifier) {
  SBCompositeCells cells;
  const QVariantMap tags = platform::media::movieTags(path, nullptr);
  // A file without the project tag yields an empty string, which an empty identifier would match;
  // hence the first test.
  if (projectIdentifier.isEmpty() || tags.value(projectTagName).toString() != projectIdentifier) return cells;
  const QString tag = tags.value(tagName).toString();
  for (const QString& entry : tag.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString spot = entry.section(QLatin1Char(':'), 0, 0);
    // For "3:90/30" the spot is "3", the value 90 and the timescale 30.
    const QString time = entry.section(QLatin1Char(':'), 1);
    bool valueRead = false, timescaleRead = false;
    const qint64 value = time.section(QLatin1Char('/'), 0, 0).toLongLong(&valueRead);
    const int timescale = time.section(QLatin1Char('/'), 1).toInt(&timescaleRead);
    // A tag that is not wholly readable says nothing.
    if (spot.isEmpty() || !valueRead || !timescaleRead || timescale <= 0 || value < 0) return {};
    cells.takeEnds_.insert(spot, MediaTime(value, timescale));
  }
  return cells;
}

std::optional<platform::media::MediaTime> SBCompositeCells::takeEndIn(const QString& spot) const {
  const auto found = takeEnds_.find(spot);
  // A black cell is found and returns zero; callers must not mistake that for a missing entry.
  return found == takeEnds_.end() ? std::nullopt : std::optional<MediaTime>(*found);
}

SBCompositeCells SBCompositeCells::withTake(const QString& spot, const MediaTime& end) const {
  SBCompositeCells cells = *this;
  // Replaces the spot's earlier end, even with a smaller one.
  cells.takeEnds_.insert(spot, end);
  return cells;
}

QVariantMap SBCompositeCells::tags(const QString& projectIdentifier) const {
  QStringList entries;
  for (auto it = takeEnds_.begin(); it != takeEnds_.end(); ++it)
    entries << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it->value()).arg(it->timescale());
  // Both tags go together, since ofComposite ignores the cells without the matching project.
  return {{tagName, entries.join(QLatin1Char(' '))}, {projectTagName, projectIdentifier}};
}
