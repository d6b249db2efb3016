#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/ThreadPriority.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioExportSession.h"
#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace platform::media;
using platform::foundation::ThreadPriority;

namespace {

// How a thread was scheduled while it processed a track.
struct Scheduling {
  int policy = 0;  // with SCHED_RESET_ON_FORK when set
  int nice = 0;
};

Scheduling currentScheduling() { return {sched_getscheduler(0), getpriority(PRIO_PROCESS, 0)}; }

// Notes the scheduling of every thread that processes a track through it.
class SchedulingTap final : public AudioProcessingTap {
 public:
  void prepare(const TapFormat&, int) override {}
  void process(float* const*, int, int) override {
    const std::lock_guard lock(mutex_);
    seen_[gettid()] = currentScheduling();
  }
  std::map<pid_t, Scheduling> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<pid_t, Scheduling> seen_;
};

// What the system grants a new thread that asks to be raised for sound.
ThreadPriority grantedHere() {
  ThreadPriority granted = ThreadPriority::Normal;
  std::thread([&] { granted = platform::foundation::raiseCurrentThreadForAudio("test probe"); }).join();
  return granted;
}

class AudioThreadPriorityTest : public testsupport::TemporaryHomeTest {
 protected:
  static constexpr double rate = 48000;
  static constexpr int trackCount = 3;

  QStringList toneFiles(double seconds) {
    QStringList paths;
    for (int i = 0; i < trackCount; ++i) {
      paths << home.path() + QStringLiteral("/tone-%1.m4a").arg(i);
      testsupport::writeSineFile(paths.back(), {AudioFileType::M4A, AudioCodec::ALAC, rate, 2},
                                 std::llround(seconds * rate), 220.0 * (i + 1));
    }
    return paths;
  }

  // A mix of every audio track of `trackIds`, each through the one tap.
  AudioMix mixThrough(const std::vector<int>& trackIds) const {
    AudioMix mix;
    for (const int id : trackIds) mix.inputParameters.push_back({id, 1.0, tap});
    return mix;
  }

  std::shared_ptr<SchedulingTap> tap = std::make_shared<SchedulingTap>();
};

TEST_F(AudioThreadPriorityTest, AnExportProcessesEveryTrackAtOrdinaryPriority) {
  const QString muxed = home.path() + QStringLiteral("/tracks.mp4");
  ASSERT_TRUE(testsupport::muxTracks(toneFiles(2), muxed, "mp4"));
  const auto asset = Asset::open(muxed, nullptr);
  ASSERT_TRUE(asset);
  // Even where the process has raised threads of its own for a device.
  grantedHere();

  auto session = AudioExportSession::create(asset);
  session->setOutputPath(home.path() + QStringLiteral("/mixed.wav"));
  session->setWriterSettings({AudioFileType::WAV, AudioCodec::LinearPCM, rate, 2});
  std::vector<int> ids;
  for (const AssetTrack& track : asset->tracksWithMediaType(MediaType::Audio)) ids.push_back(track.trackId);
  ASSERT_EQ(ids.size(), std::size_t(trackCount));
  session->setAudioMix(mixThrough(ids));
  std::atomic<bool> ended = false;
  session->exportAsynchronously([&] { ended = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended.load(); }));
  ASSERT_EQ(session->status(), AudioExportSession::Status::Completed) << session->error().description().toStdString();

  const auto seen = tap->seen();
  ASSERT_FALSE(seen.empty());
  for (const auto& [thread, scheduling] : seen) {
    EXPECT_EQ(scheduling.policy, SCHED_OTHER) << "thread " << thread;
    EXPECT_GE(scheduling.nice, 0) << "thread " << thread;
  }
}

TEST_F(AudioThreadPriorityTest, APlayerOnADeviceProcessesEveryTrackAsRaisedAsTheSystemAllows) {
  const ThreadPriority granted = grantedHere();
  const auto device = std::make_shared<platform::audio::NullAudioDevice>();
  device->runOnHostClock();
  const auto output = std::make_shared<platform::audio::DeviceAudioOutput>(device, AudioOutputFormat{rate, 2, 480});
  auto composition = std::make_shared<Composition>();
  std::vector<int> ids;
  for (const QString& path : toneFiles(4)) {
    const auto asset = Asset::open(path, nullptr);
    ASSERT_TRUE(asset);
    const AssetTrack& track = asset->tracks().front();
    const auto added = composition->addMutableTrack(MediaType::Audio);
    added->insertTimeRange(track.timeRange, *asset, track, MediaTime::zero(), nullptr);
    ids.push_back(added->trackID());
  }
  const auto item = PlayerItem::create(composition);
  item->setAudioMix(std::make_shared<AudioMix>(mixThrough(ids)));
  const auto player = Player::create(item, output);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; }));
  player->play();
  // Past what the player mixes ahead before it plays, on the thread that asked it to.
  testsupport::runLoopFor(1.0);
  player->pause();

  const auto seen = tap->seen();
  ASSERT_FALSE(seen.empty());
  for (const auto& [thread, scheduling] : seen) {
    if (thread == gettid()) continue;  // the first fill, before playing starts
    switch (granted) {
      case ThreadPriority::RealTime:
        EXPECT_EQ(scheduling.policy, SCHED_RR | SCHED_RESET_ON_FORK) << "thread " << thread;
        break;
      case ThreadPriority::Raised:
        EXPECT_EQ(scheduling.policy, SCHED_OTHER | SCHED_RESET_ON_FORK) << "thread " << thread;
        EXPECT_LT(scheduling.nice, 0) << "thread " << thread;
        break;
      case ThreadPriority::Normal:
        break;  // nothing the system lets this process show
    }
  }
}

// A real-time thread that never blocks is put back to ordinary work at the process's
// limit, and the process goes on.
TEST_F(AudioThreadPriorityTest, ARunawayRealTimeThreadIsDemotedAndTheProcessLives) {
  std::atomic<int> policyAfter = -1;
  std::atomic<bool> wasRealTime = false;
  std::thread([&] {
    if (platform::foundation::raiseCurrentThreadForAudio("test runaway") != ThreadPriority::RealTime) return;
    wasRealTime = true;
    // Spins without a system call that blocks until demoted, for a bounded while.
    QElapsedTimer spinning;
    spinning.start();
    while ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_RR && spinning.elapsed() < 10'000) {
    }
    policyAfter = sched_getscheduler(0);
  }).join();
  if (!wasRealTime) GTEST_SKIP() << "the system grants no real-time priority here";
  EXPECT_EQ(policyAfter.load(), SCHED_OTHER | SCHED_RESET_ON_FORK);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
  EXPECT_LE(limit.rlim_cur, rlim_t(platform::foundation::realTimeSliceMicroseconds)) << "set back after the signal";
}

}  // namespace
