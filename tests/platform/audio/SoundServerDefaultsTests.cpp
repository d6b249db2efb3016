// The desktop's default input is asked of the sound server's control program without
// waiting for it: a server that does not answer holds up neither the ports nor the
// route, and its answer, when it comes, is a route change. A change the server reports
// while a question is out is asked about again, and the following of the server's
// changes ends with the program, however the program ends.
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/audio/SoundServerDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/MainLoopWatch.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using platform::audio::AudioSession;

namespace {

// A `pactl` first on the PATH that notes each question and answers only what the
// test writes into its FIFO, however long that takes; the following of the server's
// changes reports what the test writes into another FIFO.
class SoundServerDefaultsTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    const QString bin = home.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile script(bin + QStringLiteral("/pactl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The FIFO is open (read and write, so without waiting) before the start is noted.
    script.write(QStringLiteral("#!/bin/sh\n[ \"$1\" = subscribe ] && exec cat '%3'\n"
                                "exec 3<> '%2'\necho \"$*\" >> '%1'\nread answer <&3\necho \"$answer\"\n")
                     .arg(startsLog(), answerFifo(), reportFifo())
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(mkfifo(QFile::encodeName(answerFifo()).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(reportFifo()).constData(), 0600), 0);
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
  QString reportFifo() const { return home.path() + QStringLiteral("/pactl-reports"); }
  QStringList starts() const {
    QFile log(startsLog());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Opens the FIFO for writing only while a pactl is reading it, that is still waiting
  // for its answer; -1 when none is.
  int openWhileAsked() const { return open(QFile::encodeName(answerFifo()).constData(), O_WRONLY | O_NONBLOCK); }
  // Answers the question out with `answer`; false when none is out.
  bool answer(const QByteArray& answer) const {
    const int fifo = openWhileAsked();
    if (fifo < 0) return false;
    const QByteArray line = answer + '\n';
    const bool written = write(fifo, line.constData(), std::size_t(line.size())) == line.size();
    close(fifo);
    return written;
  }
  // Opens the reports FIFO for writing once the following of the server reads it;
  // -1 when it never does.
  int openReportsOnceFollowed() const {
    int reports = -1;
    testsupport::runLoopUntil([&] {
      reports = open(QFile::encodeName(reportFifo()).constData(), O_WRONLY | O_NONBLOCK);
      return reports >= 0;
    });
    return reports;
  }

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

// The server reports a change of its default while the question about it is out: the
// answer on its way may be from before the change, so the program asks once more and
// ends on the new default rather than on the answer in flight.
TEST_F(SoundServerDefaultsTest, AChangeReportedWhileAQuestionIsOutIsAskedAboutAgain) {
  std::vector<std::pair<QString, QString>> changes;
  platform::audio::SoundServerDefaults defaults(
      [&](const QString& before, const QString& now) { changes.emplace_back(before, now); });
  defaults.refresh();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return starts().size() == 1; })) << "pactl was never asked";
  const int reports = openReportsOnceFollowed();
  ASSERT_GE(reports, 0) << "the server's changes are not followed";

  // The report is read while the question is still out (the follower's output reaches
  // the main loop); only then does the answer come.
  bool reportRead = false;
  const testsupport::MainLoopWatch reading([&](const QObject& receiver, const QEvent& event) {
    const auto* follower = qobject_cast<const QProcess*>(receiver.parent());
    if (event.type() == QEvent::SockAct && follower &&
        follower->arguments() == QStringList{QStringLiteral("subscribe")})
      reportRead = true;
  });
  const QByteArray changed = "Event 'change' on server #0\n";
  ASSERT_EQ(write(reports, changed.constData(), std::size_t(changed.size())), changed.size());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return reportRead; })) << "the server's report never reached the program";
  ASSERT_EQ(starts().size(), 1) << "a second question went out beside the first";
  ASSERT_TRUE(answer("before.source"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return starts().size() == 2; }))
      << "the change reported during the question was forgotten";
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answer("after.source"); }));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return defaults.defaultInput() == QLatin1String("after.source"); }));
  const std::vector<std::pair<QString, QString>> told{
      {QString(), QStringLiteral("before.source")}, {QStringLiteral("before.source"), QStringLiteral("after.source")}};
  EXPECT_EQ(changes, told);
  EXPECT_EQ(starts().size(), 2);
  close(reports);
}

// The children of process `parent`, each as its id and command line, from /proc.
std::vector<std::pair<pid_t, QString>> childrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, QString>> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    const pid_t process = pid_t(entry.toInt(&numeric));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!numeric || !stat.open(QIODevice::ReadOnly)) continue;
    // "ID (name) STATE PPID ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != parent) continue;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
    if (commandLine.open(QIODevice::ReadOnly))
      children.emplace_back(process, QString::fromLocal8Bit(commandLine.readAll().replace('\0', ' ')).trimmed());
  }
  return children;
}

// Whether `process` still runs `program`: not ended, not a zombie, not its id reused.
bool stillRuns(pid_t process, const QString& program) {
  QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process));
  if (!commandLine.open(QIODevice::ReadOnly)) return false;
  const QByteArray runs = commandLine.readAll().split('\0').constFirst();
  return QFileInfo(QString::fromLocal8Bit(runs)).fileName() == program;
}

constexpr const char* childrenFileVariable = "VOCALYNE_TEST_CHILDREN_FILE";

// Run as a child by the test below: takes the sound server its environment names, as
// the program does, and once it follows the server's changes, writes its children's
// ids into the file the test named and waits to be ended.
TEST(SoundServerWatchChild, DISABLED_TakesTheSoundServerAndWaits) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const auto device = std::make_shared<platform::audio::QtAudioDevice>();
  std::vector<std::pair<pid_t, QString>> children;
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    children = childrenOf(getpid());
    return std::ranges::any_of(children,
                               [](const auto& child) { return child.second.endsWith(QLatin1String("subscribe")); });
  })) << "the server's changes are never followed";
  const QString file = qEnvironmentVariable(childrenFileVariable);
  QFile written(file + QStringLiteral(".part"));
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  for (const auto& [process, commandLine] : children) written.write(QByteArray::number(process) + '\n');
  written.close();
  ASSERT_TRUE(written.rename(file));
  testsupport::runLoopFor(testsupport::patientWaitSeconds);
}

class SoundServerWatchTest : public testsupport::TemporaryHomeTest {};

// However the program ends, the `pactl` that follows the server's changes ends with it:
// a server keeps only so many clients, and every one left behind takes a place.
TEST_F(SoundServerWatchTest, TheFollowingOfTheServerEndsWithTheProgramHoweverItEnds) {
  testsupport::PulseAudioServer server(home.path(), testsupport::PulseAudioServer::Microphone::None);
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  const QDeadlineTimer deadline = testsupport::patientDeadline();
  for (const auto& [signal, how] :
       {std::pair{SIGKILL, "killed"}, std::pair{SIGTERM, "terminated"}, std::pair{SIGSEGV, "crashed"}}) {
    SCOPED_TRACE(how);
    const QString childrenFile = home.path() + QStringLiteral("/children-") + QLatin1String(how);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), server.address());
    environment.insert(QLatin1String(childrenFileVariable), childrenFile);
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(childrenFile + QStringLiteral(".log"));
    program.setStandardErrorFile(childrenFile + QStringLiteral(".log"), QIODevice::Append);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                            QStringLiteral("--gtest_filter=SoundServerWatchChild.*")});
    ASSERT_TRUE(program.waitForStarted(int(testsupport::patientWaitSeconds * 1000)));
    const bool ready = testsupport::runLoopUntil(
        [&] { return QFile::exists(childrenFile) || program.state() == QProcess::NotRunning; });
    QFile children(childrenFile);
    ASSERT_TRUE(ready && children.open(QIODevice::ReadOnly)) << "the program never followed the server";
    const QList<QByteArray> processes = children.readAll().split('\n');

    ASSERT_EQ(kill(pid_t(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(int(testsupport::patientWaitSeconds * 1000)));
    const auto left = [&] {
      QStringList running;
      for (const QByteArray& process : processes)
        if (!process.isEmpty() && stillRuns(pid_t(process.toInt()), QStringLiteral("pactl"))) running << process;
      return running;
    };
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return left().isEmpty(); }, deadline))
        << "still running after the program ended: " << left().join(QLatin1Char(' ')).toStdString();
  }
}

}  // namespace
