/*
 * Builds the access page's table, one cell with a switch per row. The screen keeps no copy of the
 * answers: cellForRow reads each through isAllowed, a turned switch writes straight back through
 * setAllowed, and viewWillAppear reloads the rows so that changes made elsewhere show. Camera and
 * microphone go through the capture authorization, photos through the photo library's status and
 * its settings key.
 */
#include "app/SBAppAccessSettingsController.h"

#include "platform/capture/CaptureAuthorization.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;
using platform::capture::CaptureMediaType;

namespace {
const QColor screenBackground(35, 35, 35);

QString titleOf(SBAppAccessSettingsController::Row row) {
  switch (row) {
    case SBAppAccessSettingsController::CameraRow:
      return localizedString(QStringLiteral("Camera"));
    case SBAppAccessSettingsController::MicrophoneRow:
      return localizedString(QStringLiteral("Microphone"));
    default:
      return localizedString(QStringLiteral("Photo Library"));
  }
}
}  // namespace

std::shared_ptr<SBAppAccessSettingsController> SBAppAccessSettingsController::create() {
  return std::shared_ptr<SBAppAccessSettingsController>(new SBAppAccessSettingsController());
}

SBAppAccessSettingsController::SBAppAccessSettingsController() {
  // Upper-cased by the rules of the default locale rather than by fixed ones.
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Camera, Microphone & Photos"))));
}

bool SBAppAccessSettingsController::isAllowed(Row row) {
  using platform::photos::AuthorizationStatus;
  switch (row) {
    case CameraRow:
      return CaptureAuthorization::status(CaptureMediaType::Video) ==
             platform::capture::AuthorizationStatus::Authorized;
    case MicrophoneRow:
      return CaptureAuthorization::status(CaptureMediaType::Audio) ==
             platform::capture::AuthorizationStatus::Authorized;
    default: {
      const AuthorizationStatus status = platform::photos::PhotoLibrary::authorizationStatus();
      // Limited access counts as allowed, so the switch shows on when only some photos are shared.
      return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
    }
  }
}

// Turning a row off and on again does not always restore what was there: a Limited photo status
// shows as on, becomes Denied when switched off and Authorized when switched back on.
void SBAppAccessSettingsController::setAllowed(Row row, bool allowed) {
  using platform::capture::AuthorizationStatus;
  const AuthorizationStatus capture = allowed ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
  switch (row) {
    case CameraRow:
      return CaptureAuthorization::setStatus(CaptureMediaType::Video, capture);
    case MicrophoneRow:
      return CaptureAuthorization::setStatus(CaptureMediaType::Audio, capture);
    default: {
      using PhotoStatus = platform::photos::AuthorizationStatus;
      const PhotoStatus photos = allowed ? PhotoStatus::Authorized : PhotoStatus::Denied;
      // The answer is stored as the enum's number under the library's own key, so renumbering the
      // enum would change the meaning of answers already saved.
      platform::foundation::UserDefaults::standard().setInteger(static_cast<int>(photos),
                                                                platform::photos::PhotoLibrary::authorizationStatusKey);
    }
  }
}

void SBAppAccessSettingsController::loadView() {
  tableView_ = std::make_shared<TableView>(QRectF(QPointF(), Window::phoneSize), TableView::Style::Grouped);
  tableView_->setBackgroundColor(screenBackground);
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  // Must come before the first dequeue: cellForRow casts what it gets to this class without
  // checking.
  tableView_->registerCellClass(cellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBAppSettingsCardCell>(TableViewCell::Style::Default, identifier);
  });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(tableView_);
}

// The answers may have changed since the page last showed (a dialog, another screen).
void SBAppAccessSettingsController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  tableView_->reloadData();
}

std::shared_ptr<TableViewCell> SBAppAccessSettingsController::cellForRow(TableView& tableView,
                                                                         const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBAppSettingsCardCell>(tableView.dequeueReusableCell(cellIdentifier));
  const auto row = static_cast<Row>(indexPath.row);
  cell->textLabel().setText(titleOf(row));
  cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  // A new switch each time, so a reused cell cannot keep the action of the row it showed before.
  auto choice = std::make_shared<Switch>();
  choice->setOnTintColor(sbAppRedColor());
  // Set before the action is added, so filling the cell cannot write an answer.
  choice->setOn(isAllowed(row));
  choice->setAccessibilityLabel(titleOf(row));
  choice->addAction(ValueChanged, [row](Control& sender) { setAllowed(row, static_cast<Switch&>(sender).isOn()); });
  cell->setAccessoryView(choice);
  // Both marks are set for each cell, on or off, since a reused one may come from another
  // position; the last row is 3 - 1 = 2, the photo library.
  cell->setDisplayForFirstRow(indexPath.row == 0);
  cell->setDisplayForLastRow(indexPath.row == rowCount - 1);
  return cell;
}
