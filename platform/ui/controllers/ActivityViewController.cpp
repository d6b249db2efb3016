/*
 * Builds a sheet with one row for each available way to share, and carries out the chosen one. The
 * activity type string is the key throughout: it resolves the items, finds the application
 * activity or goes to the performer, and is handed to the completion handler. A desktop share is
 * performed before the sheet closes and reported afterwards. An application activity gets its
 * items before the close, is performed after it, and reports through its finish handler. The
 * performer is shared by all sheets, while items, exclusions and completion belong to one.
 */
#include "platform/ui/controllers/ActivityViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/DesktopSharing.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Window.h"

#include <QDir>
#include <QHash>

namespace platform::ui {

namespace {
constexpr double rowHeight = 50;

bool performOnDesktop(const ActivityViewController::Share& share) {
  return DesktopSharing::perform(share.activityType, share.items, share.subject);
}

ActivityViewController::Performer& performer() {
  static ActivityViewController::Performer current = performOnDesktop;
  return current;
}
}  // namespace

const QStringList& ActivityViewController::allActivityTypes() {
  static const QStringList types{
      ActivityType::mail,           ActivityType::message,       ActivityType::copyToPasteboard,
      ActivityType::postToFacebook, ActivityType::postToTwitter, ActivityType::postToWeibo,
      ActivityType::airDrop,        ActivityType::saveToFiles};
  return types;
}

void ActivityViewController::setPerformer(Performer newPerformer) {
  // An empty function brings the desktop performer back, so choose() can call the stored one
  // without testing it.
  performer() = newPerformer ? std::move(newPerformer) : Performer(performOnDesktop);
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items,
                                               std::vector<std::shared_ptr<Activity>> applicationActivities)
    : items_(std::move(items)), applicationActivities_(std::move(applicationActivities)) {
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

QString ActivityViewController::displayName(const QString& activityType) {
  static const QHash<QString, QString> names{{ActivityType::mail, QStringLiteral("Mail")},
                                             {ActivityType::copyToPasteboard, QStringLiteral("Copy")},
                                             {ActivityType::saveToFiles, QStringLiteral("Save to Files")}};
  // The name found is itself the key for localization. A type without an entry stands for its own
  // name, so "PostToTwitter" is looked up as it is.
  return foundation::Localization::localizedString(names.value(activityType, activityType));
}

QString ActivityViewController::rowTitle(const QString& activityType) const {
  const auto activity = applicationActivity(activityType);
  return activity ? activity->activityTitle() : displayName(activityType);
}

std::shared_ptr<Activity> ActivityViewController::applicationActivity(const QString& activityType) const {
  for (const auto& activity : applicationActivities_) {
    // The first match wins, so for two activities of the same type both the row title and the
    // choice come from the earlier one.
    if (activity->activityType() == activityType) return activity;
  }
  return nullptr;
}

QStringList ActivityViewController::availableActivityTypes() const {
  QStringList available;
  for (const auto& activity : applicationActivities_) {
    const QString type = activity->activityType();
    // The test uses the items this type would receive, because a source may answer differently for
    // each destination. A source's item() must therefore cope with being called while the sheet is
    // built, once for each type tested, before the user has chosen.
    if (!excluded_.contains(type) && activity->canPerformWithActivityItems(resolve(type).items)) available << type;
  }
  for (const QString& type : allActivityTypes()) {
    if (!excluded_.contains(type) && DesktopSharing::canPerform(type, resolve(type).items)) available << type;
  }
  return available;
}

ActivityViewController::Share ActivityViewController::resolve(const QString& activityType) const {
  Share share{activityType, {}, {}};
  for (const ActivityItem& item : items_) {
    if (item.source) {
      share.items << item.source->item(activityType);
      // The first subject that is not empty is kept: sources answering "", "Trip" and "Photo" give
      // "Trip". Plain values add an item but no subject.
      if (share.subject.isEmpty()) share.subject = item.source->subject(activityType);
    } else {
      share.items << item.value;
    }
  }
  return share;
}

void ActivityViewController::choose(const QString& activityType) {
  // Keeps the sheet alive until the dismissal callback has run, since closing may release the last
  // other reference to it.
  const auto keepAlive = shared_from_this();
  if (const auto activity = applicationActivity(activityType)) {
    activity->prepareWithActivityItems(resolve(activityType).items);
    dismiss(true, [this, keepAlive, activity] { perform(activity); });
    return;
  }
  // An empty type skips the performer and leaves this false. A cancelled share and a failed one
  // therefore report alike, with an empty type and false.
  const bool completed = !activityType.isEmpty() && performer()(resolve(activityType));
  // Read before dismiss(), because the sheet may no longer know its presenter once it has closed.
  ViewController* presenter = presentingViewController();
  dismiss(true, [this, keepAlive, activityType, completed, presenter] {
    if (presenter && completed && activityType == ActivityType::saveToFiles) showSavedNotice(*presenter);
    if (completion_) completion_(completed ? activityType : QString(), completed);
  });
}

void ActivityViewController::perform(const std::shared_ptr<Activity>& activity) {
  // Set before performActivity(), so that an activity finishing within that call still reports.
  // The handler holds the sheet, and with it the completion, until the activity finishes;
  // activityDidFinish() then takes the handler out, which releases the sheet and makes a second
  // report do nothing.
  activity->setFinishHandler([keepAlive = shared_from_this(), this, type = activity->activityType()](bool completed) {
    if (completion_) completion_(completed ? type : QString(), completed);
  });
  activity->performActivity();
}

// Names the folder as a person finds it, and offers to open it.
void ActivityViewController::showSavedNotice(ViewController& presenter) {
  using foundation::Localization::localizedString;
  const QString folder = DesktopSharing::savedFilesFolder();
  auto notice = AlertController::make(
      localizedString(QStringLiteral("Saved to Files")),
      localizedString(QStringLiteral("Saved in %1")).arg(foundation::UserFolders::shownPath(folder)),
      AlertController::Style::Alert);
  // Held weakly so that the button's handler does not keep the presenter alive. If the presenter
  // has gone by the time the folder fails to open, the second alert is left out.
  const std::weak_ptr<ViewController> shown = presenter.weak_from_this();
  notice->addAction(AlertAction::make(
      localizedString(QStringLiteral("Show in Folder")), AlertAction::Style::Default, [folder, shown](AlertAction&) {
        // Revealing any file of the folder opens the folder.
        if (Application::shared().revealFile(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("file")))))
          return;
        const auto presenter = shown.lock();
        if (!presenter) return;
        auto where =
            AlertController::make(localizedString(QStringLiteral("Show in Folder")),
                                  localizedString(QStringLiteral("No file manager could be opened. The file is in %1"))
                                      .arg(QDir::toNativeSeparators(folder)),
                                  AlertController::Style::Alert);
        where->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
        presenter->present(where, true);
      }));
  notice->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  presenter.present(notice, true);
}

void ActivityViewController::loadView() {
  auto sheet = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  sheet->setBackgroundColor(QColor(0, 0, 0, 100));
  QStringList rows = availableActivityTypes();
  rows << QString();  // the cancel row
  // Stacks the rows upwards from 8 above the bottom edge: three types and the cancel row take 4 *
  // 50 = 200, so the first row starts 208 above the bottom.
  double y = sheet->bounds().height() - rows.size() * rowHeight - 8;
  for (const QString& type : rows) {
    auto button = std::make_shared<Button>(Button::Type::System, QRectF(8, y, sheet->bounds().width() - 16, rowHeight));
    const QString label =
        type.isEmpty() ? foundation::Localization::localizedString(QStringLiteral("Cancel")) : rowTitle(type);
    button->setTitle(label);
    button->setBackgroundColor(QColor(248, 248, 248));
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(label);
    // The type serves as identifier because, unlike the label, it does not change with the
    // language.
    button->setAccessibilityIdentifier(type.isEmpty() ? QStringLiteral("ActivityCancel") : type);
    // The cancel row passes its empty type on, and choose() takes that as cancelling.
    button->addAction(TouchUpInside, [this, type](Control&) { choose(type); });
    sheet->addSubview(button);
    y += rowHeight;
  }
  setView(sheet);
}

}  // namespace platform::ui
