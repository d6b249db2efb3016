#pragma once

#include <QMetaType>
#include <QString>

// Which account of an outside network a sign-in yielded: the network's tag and the
// account's id there.
struct SBAuthenticated {
  QString id;
  QString name;

  static SBAuthenticated authenticatedWithId(QString id, QString name) { return {std::move(id), std::move(name)}; }
};
Q_DECLARE_METATYPE(SBAuthenticated)
