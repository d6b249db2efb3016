/*
 * Supplies the table work of the photo step: which rows it has, how one is filled and how they
 * trade places with other rows. Each option is alone in its section, at row 0, so the section
 * number is enough to pick the option. No state is kept here; the caller holds the current step
 * and changes it in the callback given to swapRows.
 */
#include "SonbrixKit/people/SBProfilePhotoStep.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/people/SBUserEditProfilePhotoOptionCell.h"
#include "platform/photos/ImagePickerController.h"

using namespace platform::ui;

namespace SBProfilePhotoStep {

std::vector<IndexPath> rows() {
  using platform::photos::ImagePickerController;
  // Without a camera, section 8 has no row and the list is sections 7 and 9.
  if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera))
    return {{choosePhotoSection, 0}, {leaveSection, 0}};
  return {{choosePhotoSection, 0}, {takePhotoSection, 0}, {leaveSection, 0}};
}

std::shared_ptr<TableViewCell> optionRow(TableView& table, int section, const QString& leaveTitle, bool canLeave,
                                         Options options) {
  using Option = SBUserEditProfilePhotoOptionCell::Option;
  // The static cast relies on this identifier being registered in the table for this cell class.
  auto cell = std::static_pointer_cast<SBUserEditProfilePhotoOptionCell>(
      table.dequeueReusableCell(SBUserEditProfilePhotoOptionCell::cellReuseIdentifier));
  if (section == choosePhotoSection) {
    cell->showOption(Option::ChoosePhoto, sbAccountText("Choose Photo"), true, std::move(options.choosePhoto));
  } else if (section == takePhotoSection) {
    cell->showOption(Option::TakePhoto, sbAccountText("Take Photo"), true, std::move(options.takePhoto));
  } else {
    cell->showOption(Option::Leave, leaveTitle, canLeave, std::move(options.leave));
  }
  return cell;
}

void swapRows(TableView& table, const std::vector<IndexPath>& leaving, const std::vector<IndexPath>& entering,
              const std::function<void()>& switchStep) {
  table.beginUpdates();
  switchStep();
  table.deleteRows(leaving, RowAnimation::Fade);
  table.insertRows(entering, RowAnimation::Fade);
  table.endUpdates();
}

}  // namespace SBProfilePhotoStep
