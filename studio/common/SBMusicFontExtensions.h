#pragma once

#include "platform/ui/views/Font.h"

#include <QStringList>

// The studio's three faces. The "app" and "custom" names give the same face; the
// studio screens use the first, the music screens the second.
platform::ui::Font sbAppBoldFontWithSize(double size);
platform::ui::Font sbAppMediumFontWithSize(double size);
platform::ui::Font sbAppRegularFontWithSize(double size);
platform::ui::Font sbBoldCustomFontWithSize(double size);
platform::ui::Font sbMediumCustomFontWithSize(double size);
platform::ui::Font sbRegularCustomFontWithSize(double size);

// The 45 face names offered for watermark text, in the order the editor shows them.
const QStringList& fontTextSupportedArray();
