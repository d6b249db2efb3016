// The notification extension as a command: it takes a notification's content (JSON,
// from a file or standard input), adds the picture its payload names and writes the
// content to be shown to standard output, as the system would hand it over and take
// it back.
#include "extension/NotificationService.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/net/ExtraCertificateAuthorities.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// A push payload is a few kilobytes; anything near this is not one.
constexpr qint64 maximumContentBytes = 1024 * 1024;
constexpr double defaultTimeBudgetSeconds = 30;
// Far beyond what the system grants; a larger one (or infinity) is a mistake, and no
// budget may overflow the timer's milliseconds.
constexpr double maximumTimeBudgetSeconds = 60 * 60;
// Names a PEM file of further certificate authorities.
const char* const authoritiesFileVariable = "VOCALYNE_NOTIFICATION_CA_FILE";

// Reasons go to standard error, so that they never mix with the content on standard output; the
// result is main's exit status.
int refuse(const QString& reason) {
  std::fprintf(stderr, "vocalyne-notification-extension: %s\n", qPrintable(reason));
  return 1;
}

// An empty path selects standard input, just as “-” does. `error` must not be null, since both
// failures write through it.
std::optional<QByteArray> readContent(const QString& path, QString* error) {
  QFile file(path);
  const bool opened = path.isEmpty() || path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                                   : file.open(QIODevice::ReadOnly);
  if (!opened) {
    *error = QStringLiteral("Cannot read the content: %1").arg(file.errorString());
    return std::nullopt;
  }
  // One byte more than allowed is asked for: 1048576 bytes pass, while a 1048577th shows the input
  // is too large without the rest being read.
  const QByteArray content = file.read(maximumContentBytes + 1);
  if (content.size() > maximumContentBytes) {
    *error = QStringLiteral("The content is larger than the %1 bytes allowed.").arg(maximumContentBytes);
    return std::nullopt;
  }
  return content;
}

}  // namespace

// Whatever can be refused is checked before the service exists. From then on the program ends
// through the content handler, with or without the picture, as the timer bounds the wait.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // Declared after the application and before the service, so it is destroyed between the two.
  const platform::foundation::ApplicationTeardown teardown;
  QCoreApplication::setApplicationName(QStringLiteral("vocalyne-notification-extension"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Adds the picture named under \"my-attachment\" in a notification's \"userInfo\" to it and writes "
                     "the content "
                     "to show. Further certificate authorities can be named in the PEM file given by %1.")
          .arg(authoritiesFileVariable));
  parser.addHelpOption();
  const QCommandLineOption folderOption(
      QStringLiteral("attachment-folder"),
      QStringLiteral("Where the picture is written (default: a folder of the user's own in the runtime folder)."),
      QStringLiteral("folder"));
  const QCommandLineOption budgetOption(QStringLiteral("time-budget"),
                                        QStringLiteral("Seconds granted before the content is shown as it is."),
                                        QStringLiteral("seconds"), QString::number(defaultTimeBudgetSeconds));
  parser.addOptions({folderOption, budgetOption});
  parser.addPositionalArgument(QStringLiteral("content"), QStringLiteral("The content's JSON file; - or none reads "
                                                                         "standard input."));
  parser.process(application);

  bool budgetIsNumber = false;
  const double budget = parser.value(budgetOption).toDouble(&budgetIsNumber);
  // Written as a negated range so that NaN, which fails both comparisons, is refused along with
  // infinity; 0 and 3600 themselves pass.
  if (!budgetIsNumber || !(budget >= 0 && budget <= maximumTimeBudgetSeconds)) {
    return refuse(
        QStringLiteral("The time budget must be a number of seconds from 0 to %1.").arg(maximumTimeBudgetSeconds));
  }
  const QString folder =
      parser.isSet(folderOption) ? parser.value(folderOption) : platform::foundation::StandardPaths::runtime();
  if (folder.isEmpty()) return refuse(QStringLiteral("There is no folder of the user's own for the picture."));
  // Checked up front because the service creates its file in this folder but not the folder
  // itself.
  if (!QDir(folder).exists()) return refuse(QStringLiteral("The folder “%1” does not exist.").arg(folder));
  QString error;
  if (!platform::net::ExtraCertificateAuthorities::installFromEnvironment(authoritiesFileVariable, &error))
    return refuse(error);
  const QStringList arguments = parser.positionalArguments();
  // value(0) is an empty string when no argument was given, which readContent takes as standard
  // input.
  const std::optional<QByteArray> json = readContent(arguments.value(0), &error);
  if (!json) return refuse(error);
  const std::optional<NotificationContent> content = NotificationContent::fromJson(*json, &error);
  if (!content) return refuse(error);

  NotificationService service(folder);
  // Started before the request so that the budget covers all of it; 2.5 s becomes 2500 ms. It can
  // fire only while the event loop runs, when `service` is still alive, and firing after delivery
  // does nothing because the handler has been taken.
  QTimer::singleShot(std::chrono::milliseconds(qint64(budget * 1000)), &application,
                     [&service] { service.serviceExtensionTimeWillExpire(); });
  bool delivered = false;
  service.didReceiveNotificationRequest(*content, [&delivered](const NotificationContent& shown) {
    delivered = true;
    // Compact JSON escapes line breaks inside strings, so the content takes exactly one line.
    std::fprintf(stdout, "%s\n", shown.toJson().constData());
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  // With nothing to download the handler has already run, and its exit() had no effect because no
  // event loop was running yet. Entering exec() then would wait forever: the handler is gone, so
  // not even the timer would lead to another exit().
  return delivered ? 0 : application.exec();
}
