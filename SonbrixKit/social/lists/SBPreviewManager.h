#pragma once

#include "platform/ui/controllers/ContextMenu.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace platform::ui {
class View;
}

// The list that a preview manager asks for the cell under a point.
class SBPreviewManagerDelegate {
 public:
  virtual ~SBPreviewManagerDelegate() = default;
  // The cell at `point` (the list's coordinates), or null.
  virtual platform::ui::View* cellForLocation(const QPointF& point) const = 0;
};

// The preview of a pressed row of a list screen: a context menu showing the screen
// the row's cell offers, with one "View" choice that selects what it shows, as a tap
// on the row would. It opens nothing itself. Holds its list and delegate weakly, so it
// never keeps a screen alive. Main thread.
class SBPreviewManager {
 public:
  SBPreviewManager(std::weak_ptr<platform::ui::View> view, std::weak_ptr<SBPreviewManagerDelegate> delegate);

  // The menu for a press at `point` in the list; none when the row under it offers no
  // preview or there is no row.
  std::optional<platform::ui::ContextMenuConfiguration> previewProviderAtLocation(const QPointF& point) const;

  std::shared_ptr<platform::ui::View> view() const { return view_.lock(); }
  std::shared_ptr<SBPreviewManagerDelegate> delegate() const { return delegate_.lock(); }

 private:
  std::shared_ptr<platform::ui::ViewController> previewScreenAt(const QPointF& point) const;

  std::weak_ptr<platform::ui::View> view_;
  std::weak_ptr<SBPreviewManagerDelegate> delegate_;
};
