/*
 * Serves a list of sections held in memory and works out its index paths once, at construction, so
 * the next command answers the same paths every time it runs.
 */
#include "SonbrixKit/social/viewmodels/SBSectionedArrayDatasource.h"

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::ui::IndexPath;

namespace {

// Sections of 2, 0 and 1 rows give (0,0), (0,1) and (2,0); an empty section adds nothing.
QList<IndexPath> everyIndexPath(const QList<QVariantList>& sections) {
  QList<IndexPath> paths;
  for (int section = 0; section < sections.size(); ++section) {
    for (int row = 0; row < sections.at(section).size(); ++row) paths << IndexPath{section, row};
  }
  return paths;
}

}  // namespace

SBSectionedArrayDatasource::SBSectionedArrayDatasource(QList<QVariantList> data)
    : data_(std::move(data)),
      nextCommand_(
          [paths = everyIndexPath(data_)](const QVariant&) { return Signal::value(QVariant::fromValue(paths)); }),
      refreshCommand_([](const QVariant&) { return Signal::empty(); }) {}

QVariant SBSectionedArrayDatasource::itemAtIndexPath(const IndexPath& indexPath) const {
  return data_.at(indexPath.section).at(indexPath.row);
}
