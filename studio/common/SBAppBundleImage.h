#pragma once

#include <QImage>
#include <QString>

// An image of the app's bundle by name and extension, read from its file; null when missing.
QImage sbBundleImage(const QString& name, const QString& extension = QStringLiteral("png"));
