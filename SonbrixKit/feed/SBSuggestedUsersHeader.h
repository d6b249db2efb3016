#pragma once

#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>

class SBSessionModel;
class SBViewManager;

namespace platform::ui {
class View;
}

// The home feed's strip of suggested artists over its list. The profile screens build
// it over the session model, opening what it opens with the feed's view manager, and
// install the maker when the application starts; without a maker the home feed has no
// strip. Main thread only.
class SBSuggestedUsersHeader {
 public:
  using Maker = std::function<std::shared_ptr<SBSuggestedUsersHeader>(const std::shared_ptr<SBSessionModel>&,
                                                                      const std::shared_ptr<SBViewManager>&)>;
  static void install(Maker maker);
  static std::shared_ptr<SBSuggestedUsersHeader> make(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                      const std::shared_ptr<SBViewManager>& viewManager);

  virtual ~SBSuggestedUsersHeader() = default;
  // The strip, the same view every time.
  virtual std::shared_ptr<platform::ui::View> view() = 0;
  virtual void setTitleHidden(bool hidden) = 0;
  // Asks the service for the suggested users: a signal of their list.
  virtual platform::reactive::Signal next() = 0;
  // Shows the list `next` delivered last.
  virtual void reloadData() = 0;
};
