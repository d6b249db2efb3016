#pragma once

#include "platform/ui/lists/TableView.h"

#include <functional>
#include <memory>
#include <vector>

// The photo step both profile editors show in place of their edit rows: "Choose
// Photo", "Take Photo" where there is a camera, and the row that leaves the step,
// dimmed until it may. Main thread.
namespace SBProfilePhotoStep {
// The sections of the editors' tables that hold the step's rows.
enum Section : int { choosePhotoSection = 7, takePhotoSection, leaveSection };

std::vector<platform::ui::IndexPath> rows();

// What the option rows do when tapped.
struct Options {
  std::function<void()> choosePhoto;
  std::function<void()> takePhoto;
  std::function<void()> leave;
};
// The option row of `section`, from `table`; the leaving row is titled `leaveTitle`.
std::shared_ptr<platform::ui::TableViewCell> optionRow(platform::ui::TableView& table, int section,
                                                       const QString& leaveTitle, bool canLeave, Options options);

// Swaps the `leaving` rows for the `entering` ones in one faded batch of updates;
// `switchStep` runs at its start, so that the table counts the rows of the new step.
void swapRows(platform::ui::TableView& table, const std::vector<platform::ui::IndexPath>& leaving,
              const std::vector<platform::ui::IndexPath>& entering, const std::function<void()>& switchStep);
}  // namespace SBProfilePhotoStep
