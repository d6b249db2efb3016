#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"

#include <QString>

#include <functional>
#include <vector>

class SBFeedPostModel;

// A menu of a post shown as an action sheet. Each entry carries its own effect, so
// a choice runs the effect of the button chosen, whatever its translated title.
// While the sheet is up the post model reads as editing (its video pauses). Main thread.
class SBPostSheetViewModel : public SBActionBaseViewModel {
 public:
  struct Entry {
    QString title;  // a key of the strings table
    bool destructive = false;
    std::function<void()> effect;
  };

  SBPostSheetViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);

  std::shared_ptr<SBFeedPostModel> postModel() const;
  // The entries offered now, in order, without Cancel.
  virtual std::vector<Entry> entries() = 0;
  // A key of the strings table shown above the entries; none by default.
  virtual QString sheetTitle() const { return {}; }

  // Deferred: shows the sheet when subscribed; completes once an entry's effect has
  // started or the sheet was cancelled.
  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) override;

 protected:
  // What the user touched to open the sheet; the actions the entries start point at it.
  const SBActionSender& sender() const { return sender_; }

 private:
  SBActionSender sender_;
};
