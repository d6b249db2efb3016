// The Sonbrix service's stand-in as a program of its own, for a person (scripts/standin)
// or a test that clicks the program against it. It prints the environment that points
// the program at it, one "NAME=value" line each, then "ready", and then each request it
// receives on standard error, until it is interrupted or terminated.
//
//   sonbrix_standin [--fixtures <folder>] [--certificates <folder>]
#include "tests/support/SonbrixStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> stopping = false;
void stop(int) { stopping = true; }
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser options;
  options.addHelpOption();
  options.addOption({QStringLiteral("fixtures"), QStringLiteral("The fixture records to serve."),
                     QStringLiteral("folder"), testsupport::SonbrixStandIn::defaultFixturesFolder()});
  options.addOption({QStringLiteral("certificates"), QStringLiteral("Where to write the pinned certificate."),
                     QStringLiteral("folder")});
  options.process(application);

  QTemporaryDir ownCertificates;
  const QString certificates = options.isSet(QStringLiteral("certificates"))
                                   ? options.value(QStringLiteral("certificates"))
                                   : ownCertificates.path();
  testsupport::SonbrixStandIn standIn(options.value(QStringLiteral("fixtures")));
  standIn.makeAudioAhead();
  std::fputs(testsupport::SonbrixStandIn::shellLines(standIn.configuration(certificates)).constData(), stdout);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);

  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  qsizetype told = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const auto received = standIn.server().requests();
    for (; told < received.size(); ++told) {
      std::fprintf(stderr, "%s %s\n", received[told].method.constData(), received[told].target.constData());
    }
    if (stopping) application.quit();
  });
  watch.start(100);
  return application.exec();
}
