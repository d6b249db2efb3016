#include "platform/ui/controllers/ActivityViewController.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace platform::ui {

namespace {
constexpr double rowHeight = 50;

QString joinedText(const QVariantList& items) {
  QStringList texts;
  for (const QVariant& item : items) texts << item.toString();
  return texts.join(QLatin1Char('\n'));
}

bool performOnDesktop(const ActivityViewController::Share& share) {
  if (share.activityType == ActivityType::copyToPasteboard) {
    QGuiApplication::clipboard()->setText(joinedText(share.items));
    return true;
  }
  if (share.activityType == ActivityType::mail) {
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), share.subject);
    query.addQueryItem(QStringLiteral("body"), joinedText(share.items));
    mail.setQuery(query);
    Application::shared().openURL(mail);
    return true;
  }
  return false;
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
  performer() = newPerformer ? std::move(newPerformer) : Performer(performOnDesktop);
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items) : items_(std::move(items)) {
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

QStringList ActivityViewController::availableActivityTypes() const {
  QStringList available;
  for (const QString& type : allActivityTypes()) {
    if (!excluded_.contains(type)) available << type;
  }
  return available;
}

ActivityViewController::Share ActivityViewController::resolve(const QString& activityType) const {
  Share share{activityType, {}, {}};
  for (const ActivityItem& item : items_) {
    if (item.source) {
      share.items << item.source->item(activityType);
      if (share.subject.isEmpty()) share.subject = item.source->subject(activityType);
    } else {
      share.items << item.value;
    }
  }
  return share;
}

void ActivityViewController::choose(const QString& activityType) {
  const auto keepAlive = shared_from_this();
  const bool completed = !activityType.isEmpty() && performer()(resolve(activityType));
  dismiss(true, [this, keepAlive, activityType, completed] {
    if (completion_) completion_(completed ? activityType : QString(), completed);
  });
}

void ActivityViewController::loadView() {
  auto sheet = std::make_shared<View>(QRectF(QPointF(), Window::phoneSize));
  sheet->setBackgroundColor(QColor(0, 0, 0, 100));
  QStringList rows = availableActivityTypes();
  rows << QString();  // the cancel row
  double y = sheet->bounds().height() - rows.size() * rowHeight - 8;
  for (const QString& type : rows) {
    auto button = std::make_shared<Button>(Button::Type::System, QRectF(8, y, sheet->bounds().width() - 16, rowHeight));
    const QString title = type.isEmpty() ? QStringLiteral("Cancel") : type;
    button->setTitle(title);
    button->setBackgroundColor(QColor(248, 248, 248));
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(title);
    button->setAccessibilityIdentifier(type.isEmpty() ? QStringLiteral("ActivityCancel") : type);
    button->addAction(TouchUpInside, [this, type](Control&) { choose(type); });
    sheet->addSubview(button);
    y += rowHeight;
  }
  setView(sheet);
}

}  // namespace platform::ui
