#pragma once

#include <functional>
#include <memory>
#include <vector>

class SBProfileViewModel;

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

// The three counts of a profile header (followers, following, collaborators), each a
// number over its word; a tap on either opens that list through the shown profile.
// Main thread.
class SBProfileCountLabels {
 public:
  // Adds the labels to `parent`; `shown` answers the profile shown at the time of a tap.
  SBProfileCountLabels(platform::ui::View& parent, std::function<SBProfileViewModel*()> shown);

  platform::ui::Label& count(int index) const { return *counts_.at(size_t(index)); }
  platform::ui::Label& word(int index) const { return *words_.at(size_t(index)); }
  // The words, and the counts the service has sent ("..." stays until then).
  void show(const SBProfileViewModel& viewModel);
  void showWaiting();
  // Three equal columns from `left`, `width` wide, the counts at `top`.
  void layout(double left, double top, double width);

 private:
  std::vector<std::shared_ptr<platform::ui::Label>> counts_;
  std::vector<std::shared_ptr<platform::ui::Label>> words_;
};
