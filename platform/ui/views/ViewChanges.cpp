/*
 * Keeps one shared atomic tally; relaxed order is enough, since the number guards no other data.
 */
#include "platform/ui/views/ViewChanges.h"

#include <atomic>

namespace platform::ui::ViewChanges {

namespace {
std::atomic<quint64> changes{0};
}  // namespace

void note() { changes.fetch_add(1, std::memory_order_relaxed); }
quint64 count() { return changes.load(std::memory_order_relaxed); }

}  // namespace platform::ui::ViewChanges
