#pragma once

#include <QString>

// Texts the picker's screens show upper-cased in the current locale.
QString sbPickerLocalizedUpper(const QString& key);
QString sbPickerAllItemsTitle();
