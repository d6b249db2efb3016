#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// Cells of a list kept for reuse, by reuse identifier, with the makers of new ones.
template <typename Cell>
class ReuseQueue {
 public:
  using Factory = std::function<std::shared_ptr<Cell>(const QString& reuseIdentifier)>;

  void registerClass(const QString& reuseIdentifier, Factory factory) {
    factories_.insert(reuseIdentifier, std::move(factory));
  }

  // A kept cell (prepared for reuse), else a new one of the registered class, else null.
  std::shared_ptr<Cell> dequeue(const QString& reuseIdentifier) {
    auto& pool = pools_[reuseIdentifier];
    if (!pool.empty()) {
      auto cell = std::move(pool.back());
      pool.pop_back();
      cell->prepareForReuse();
      return cell;
    }
    const auto factory = factories_.find(reuseIdentifier);
    return factory == factories_.end() ? nullptr : (*factory)(reuseIdentifier);
  }

  void enqueue(std::shared_ptr<Cell> cell) {
    if (!cell->reuseIdentifier().isEmpty()) pools_[cell->reuseIdentifier()].push_back(std::move(cell));
  }

  size_t size(const QString& reuseIdentifier) const { return pools_.value(reuseIdentifier).size(); }

 private:
  QHash<QString, Factory> factories_;
  QHash<QString, std::vector<std::shared_ptr<Cell>>> pools_;
};

}  // namespace platform::ui
