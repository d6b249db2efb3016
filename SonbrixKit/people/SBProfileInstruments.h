#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The fourteen instruments a profile may list, in their fixed order: the position is
// the instrument's index, the name is what the service stores and the key of its
// localised label, and each has an icon in the library's pictures.
namespace SBProfileInstruments {

// The stored names, in order.
const QStringList& names();
// The localised labels, in order.
QStringList labels();
// The icon names ("InstrumentGuitar"; the singer's is "InstrumentMicrophone"), in order.
QStringList iconNames();
// The icon of a stored name; none for a name outside the table.
std::optional<QString> iconName(const QString& name);

}  // namespace SBProfileInstruments
