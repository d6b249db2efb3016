#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace testsupport {

// What the local analytics recorder wrote to its JSON-lines file, as an outside
// reader sees it: the "properties" object of every event named `name`, oldest first.
QList<QJsonObject> loggedAnalyticsEvents(const QString& name);
// The "properties" object of every user-property update, oldest first.
QList<QJsonObject> loggedUserProperties();

}  // namespace testsupport
