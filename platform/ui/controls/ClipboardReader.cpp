#include "platform/ui/controls/ClipboardReader.h"

#include "platform/ui/controls/XSelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::ui {

QString ClipboardReader::text(const Enough& enough) {
  if (enough({})) return {};
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Our own clipboard is answered by our own main thread, which is this one: asking
  // for it through the display would wait for an answer that cannot come.
  const bool ownsClipboard = clipboard && clipboard->ownsClipboard();
  if (QGuiApplication::platformName() == QLatin1String("xcb") && !ownsClipboard)
    return XSelectionReader(answerBound).read(enough);
  return clipboard ? clipboard->text() : QString();
}

}  // namespace platform::ui
