/*
 * Works out how the rows of a list correspond before and after a batch of changes. Deletions and
 * reloads use positions from before the batch, insertions use positions from after it. map() pairs
 * the surviving sections first and then the rows inside each pair, and gives no mapping when the
 * counts don't agree with the changes.
 */
#include "platform/ui/lists/ListUpdate.h"

#include <functional>

namespace platform::ui {

namespace {
using Places = std::vector<std::pair<int, int>>;

// Pairs the places kept before with the places left free after, in order; none
// when their numbers differ.
std::optional<Places> pairInOrder(int before, int after, const std::function<bool(int)>& removedBefore,
                                  const std::function<bool(int)>& addedAfter) {
  // With 3 places before, 1 removed, and 3 after, 0 added, the kept places 0 and 2 pair with 1 and
  // 2.
  std::vector<int> kept;
  for (int i = 0; i < before; ++i) {
    if (!removedBefore(i)) kept.push_back(i);
  }
  Places pairs;
  size_t next = 0;
  for (int i = 0; i < after; ++i) {
    if (addedAfter(i)) continue;
    if (next == kept.size()) return std::nullopt;
    pairs.emplace_back(kept[next++], i);
  }
  // Kept places left without a partner mean that the counts and the changes disagree.
  if (next != kept.size()) return std::nullopt;
  return pairs;
}

template <typename Key>
std::optional<RowAnimation> find(const std::map<Key, RowAnimation>& changes, const Key& key) {
  const auto it = changes.find(key);
  return it == changes.end() ? std::nullopt : std::optional(it->second);
}
}  // namespace

std::optional<RowAnimation> ListUpdateMapping::arriving(const IndexPath& after) const {
  // A section's animation takes precedence over one given for the row itself.
  if (auto section = find(arrivingSections, after.section)) return section;
  return find(arrivingRows, after);
}

bool ListUpdate::empty() const {
  return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() && deletedRows.empty() &&
         insertedRows.empty() && reloadedRows.empty();
}

// Takes a position from before the update; whole sections are checked before single rows, and
// nothing is returned for a row that stays.
std::optional<RowAnimation> ListUpdate::leaving(const IndexPath& before) const {
  if (auto section = find(deletedSections, before.section)) return section;
  if (auto section = find(reloadedSections, before.section)) return section;
  if (auto row = find(deletedRows, before)) return row;
  return find(reloadedRows, before);
}

std::optional<ListUpdateMapping> ListUpdate::map(const std::vector<int>& rowsBefore,
                                                 const std::vector<int>& rowsAfter) const {
  const auto sections = pairInOrder(
      int(rowsBefore.size()), int(rowsAfter.size()), [this](int s) { return deletedSections.count(s) > 0; },
      [this](int s) { return insertedSections.count(s) > 0; });
  if (!sections) return std::nullopt;
  ListUpdateMapping mapping;
  mapping.arrivingSections = insertedSections;
  for (const auto& [before, after] : *sections) {
    // A reloaded section arrives as a whole under its new number. Its rows aren't paired, so their
    // count may change without any row changes being listed.
    if (auto reloaded = find(reloadedSections, before)) {
      mapping.arrivingSections[after] = *reloaded;
      continue;
    }
    const auto rows = pairInOrder(
        rowsBefore[before], rowsAfter[after],
        [this, section = before](int r) {
          return deletedRows.count({section, r}) > 0;
        },
        [this, section = after](int r) {
          return insertedRows.count({section, r}) > 0;
        });
    if (!rows) return std::nullopt;
    for (const auto& [from, to] : *rows) {
      // Reloads are listed by old position but recorded at the new one, so a reloaded row that
      // shifts from 2 to 3 arrives at 3 and isn't among the kept rows.
      if (auto reloaded = find(reloadedRows, IndexPath{before, from})) {
        mapping.arrivingRows[{after, to}] = *reloaded;
      } else {
        mapping.keptRows.emplace(IndexPath{before, from}, IndexPath{after, to});
      }
    }
  }
  for (const auto& [row, animation] : insertedRows) mapping.arrivingRows[row] = animation;
  return mapping;
}

}  // namespace platform::ui
