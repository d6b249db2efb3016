#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <map>
#include <optional>
#include <vector>

namespace platform::ui {

// How a row comes or goes in an animated list update.
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where the rows of a list go in one update.
struct ListUpdateMapping {
  // Rows that keep their cell: place before -> place after.
  std::map<IndexPath, IndexPath> keptRows{};
  // Rows (places after) and whole sections (after) that come in with a new cell.
  std::map<IndexPath, RowAnimation> arrivingRows{};
  std::map<int, RowAnimation> arrivingSections{};

  std::optional<RowAnimation> arriving(const IndexPath& after) const;
};

// The changes of one list update. Deleted and reloaded rows and sections are
// counted before the update, inserted ones after it, as the data source then
// answers; a reloaded row or section keeps its place but gets new cells.
struct ListUpdate {
  std::map<int, RowAnimation> deletedSections{};
  std::map<int, RowAnimation> insertedSections{};
  std::map<int, RowAnimation> reloadedSections{};
  std::map<IndexPath, RowAnimation> deletedRows{};
  std::map<IndexPath, RowAnimation> insertedRows{};
  std::map<IndexPath, RowAnimation> reloadedRows{};

  bool empty() const;
  // How the row at `before` goes; none when it stays.
  std::optional<RowAnimation> leaving(const IndexPath& before) const;
  // None when the counts after do not follow from the counts before and the
  // changes: the data source and the update disagree.
  std::optional<ListUpdateMapping> map(const std::vector<int>& rowsBefore, const std::vector<int>& rowsAfter) const;
};

}  // namespace platform::ui
