// The desktop's default input is asked of the sound server's control program without
// waiting for it: a server that does not answer holds up neither the ports nor the
// route, and its answer, when it comes, is a route change.
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/MainLoopWatch.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using platform::audio::AudioSession;

namespace {

// A `pactl` first on the PATH that notes each question and answers only what the
// test writes into its FIFO, however long that takes; the following of the server's
// changes reports none.
class SoundServerDefaultsTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    const QString bin = home.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile script(bin + QStringLiteral("/pactl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The FIFO is open (read and write, so without waiting) before the start is noted.
    script.write(QStringLiteral("#!/bin/sh\n[ \"$1\" = subscribe ] && exec cat\n"
                                "exec 3<> '%2'\necho \"$*\" >> '%1'\nread answer <&3\necho \"$answer\"\n")
                     .arg(startsLog(), answerFifo())
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(mkfifo(QFile::encodeName(answerFifo()).constData(), 0600), 0);
    savedPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + savedPath);
    // No sound server for Qt: the ports come from the control program alone.
    qputenv("PULSE_SERVER", QStringLiteral("unix:%1/no-sound-server").arg(home.path()).toUtf8());
  }
  void TearDown() override {
    AudioSession::setDevice(std::make_shared<platform::audio::NullAudioDevice>());
    qputenv("PATH", savedPath);
    qunsetenv("PULSE_SERVER");
  }

  QString startsLog() const { return home.path() + QStringLiteral("/pactl-starts"); }
  QString answerFifo() const { return home.path() + QStringLiteral("/pactl-answer"); }
  QStringList starts() const {
    QFile log(startsLog());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Opens the FIFO for writing only while a pactl is reading it, that is still waiting
  // for its answer; -1 when none is.
  int openWhileAsked() const { return open(QFile::encodeName(answerFifo()).constData(), O_WRONLY | O_NONBLOCK); }

  QByteArray savedPath;
};

// The longest turn of the main loop while it lives: the longest it went without
// delivering an event, with a timer due every 10 ms.
class LongestMainLoopTurn {
 public:
  LongestMainLoopTurn() {
    since_.start();
    ticks_.start(10);
  }
  qint64 milliseconds() const { return longest_; }

 private:
  QTimer ticks_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
  const testsupport::MainLoopWatch watch_{
      [this](const QObject&, const QEvent&) { longest_ = std::max(longest_, since_.restart()); }};
};

TEST_F(SoundServerDefaultsTest, PortsAndRouteAnswerAtOnceWhileTheServerHasNotAnswered) {
  const auto device = std::make_shared<platform::audio::QtAudioDevice>();
  AudioSession::setDevice(device);
  const LongestMainLoopTurn turns;
  int routeChanges = 0;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      AudioSession::routeChangeNotification, &AudioSession::sharedInstance(), nullptr,
      [&](const platform::foundation::Notification&) { ++routeChanges; });

  for (int asked = 0; asked < 3; ++asked) {
    device->availableInputs();
    AudioSession::sharedInstance().currentRoute();
  }
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !starts().isEmpty(); })) << "pactl was never asked";
  const int fifo = openWhileAsked();
  ASSERT_GE(fifo, 0) << "every call returned, yet pactl no longer waits: it was waited for and ended";
  // The main loop goes on meanwhile, a turn at a time, however long pactl takes.
  testsupport::runLoopFor(1.5);
  for (int asked = 0; asked < 3; ++asked) device->availableInputs();
  EXPECT_EQ(starts(), QStringList{QStringLiteral("get-default-source")}) << "one question out at a time";
  EXPECT_EQ(routeChanges, 0);

  // The answer, a default Qt did not know of, changes the route.
  ASSERT_EQ(write(fifo, "fake.source\n", 12), 12);
  close(fifo);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return routeChanges == 1; }));
  EXPECT_LT(turns.milliseconds(), 1000) << "the main loop waited for pactl";
}

}  // namespace
