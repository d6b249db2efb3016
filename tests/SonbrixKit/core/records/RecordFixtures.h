#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace recordtest {

// One named case of a fixture file: fixtures/<family>.json holds an object whose
// members are the cases, each a response body as the service would send it.
inline QJsonValue fixtureCase(const QString& family, const QString& name) {
  QFile file(QStringLiteral(SONBRIX_CORE_FIXTURES "/%1.json").arg(family));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no fixture file " << family.toStdString();
    return {};
  }
  const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(name);
  if (value.isUndefined()) ADD_FAILURE() << "no fixture " << family.toStdString() << "/" << name.toStdString();
  return value;
}

inline QJsonObject fixtureObject(const QString& family, const QString& name) {
  return fixtureCase(family, name).toObject();
}

// The body as the response mapper is handed it.
inline QVariant fixtureBody(const QString& family, const QString& name) {
  return fixtureCase(family, name).toVariant();
}

}  // namespace recordtest
