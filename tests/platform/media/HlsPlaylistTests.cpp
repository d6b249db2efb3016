/*
 * Checks how HLS playlists are read, first from text and then over HTTP. The plain tests hand
 * bytes and a base address to the parser and look at the segments, variants or error it gives
 * back. The fixture's tests put playlists on a local server and ask the loader for them, running
 * the loop until its callback has filled a shared outcome. The tables of bad input demand both a
 * missing playlist and an error with a description.
 */
#include "platform/media/HlsPlaylist.h"
#include "platform/media/HlsPlaylistLoader.h"
#include "tests/support/HlsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

using platform::foundation::Error;
using platform::media::HlsPlaylist;
using platform::media::HlsPlaylistLimits;
using platform::media::HlsPlaylistLoader;
using testsupport::HlsFixture;

namespace {

// Relative addresses resolve against this one: "segment0.ts" replaces only the last part,
// "media.m3u8", while "/other/segment1.ts" replaces the whole path and keeps the scheme and host.
const QUrl playlistAddress("https://media.example/posts/7/audio/media.m3u8");

TEST(HlsPlaylistTest, ReadsSegmentsWithDurationsAndResolvedAddresses) {
  // Mixes forms the parser must accept together: a byte order mark before the header, a CRLF
  // ending among LF ones, and durations followed by a bare comma, by a title or by nothing. The
  // "#" after the mark also ends the last hex escape, which would swallow a hex digit standing
  // there.
  const QByteArray text =
      "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.005,\nsegment0.ts\n"
      "#EXTINF:9.5,intro\n/other/segment1.ts\n#EXT-X-DISCONTINUITY\n#EXTINF:4\n"
      "https://cdn.example/segment2.ts?sig=1\n#EXT-X-ENDLIST\n";
  Error error;
  const auto playlist = HlsPlaylist::parse(text, playlistAddress, &error);
  ASSERT_TRUE(playlist) << error.description().toStdString();
  EXPECT_FALSE(playlist->isMaster());
  ASSERT_EQ(playlist->segments().size(), 3u);
  EXPECT_EQ(playlist->segments()[0].url, QUrl("https://media.example/posts/7/audio/segment0.ts"));
  EXPECT_EQ(playlist->segments()[1].url, QUrl("https://media.example/other/segment1.ts"));
  EXPECT_EQ(playlist->segments()[2].url, QUrl("https://cdn.example/segment2.ts?sig=1"));
  EXPECT_DOUBLE_EQ(playlist->segments()[0].duration, 10.005);
  EXPECT_DOUBLE_EQ(playlist->segments()[1].duration, 9.5);
  // The third segment's duration is checked only through this sum: 10.005 + 9.5 + 4.
  EXPECT_DOUBLE_EQ(playlist->duration(), 23.505);
}

TEST(HlsPlaylistTest, ReadsAMasterPlaylistsVariants) {
  const auto playlist = HlsPlaylist::parse(
      "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"mp4a.40.2\"\nlow/a.m3u8\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=2\nhigh/a.m3u8\n",
      playlistAddress, nullptr);
  ASSERT_TRUE(playlist);
  EXPECT_TRUE(playlist->isMaster());
  EXPECT_EQ(playlist->variants(), (std::vector<QUrl>{QUrl("https://media.example/posts/7/audio/low/a.m3u8"),
                                                     QUrl("https://media.example/posts/7/audio/high/a.m3u8")}));
  EXPECT_TRUE(playlist->segments().empty());
}

TEST(HlsPlaylistTest, RefusesWhatIsNoPlaylistOrNamesAddressesOutsideTheWeb) {
  // Each text breaks one rule. A NaN compares false with every bound, so a check for negative or
  // too long durations alone would let it through. The two segments of 50000 seconds each fit in a
  // day of 86400 but make 100000 together, so the running total needs a limit too.
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"not a playlist", "<html>Not found</html>"},
      {"empty", ""},
      {"a negative duration", "#EXTM3U\n#EXTINF:-1,\na.ts\n"},
      {"a duration that is no number", "#EXTM3U\n#EXTINF:nan,\na.ts\n"},
      {"an endless duration", "#EXTM3U\n#EXTINF:inf,\na.ts\n"},
      {"a segment longer than a day", "#EXTM3U\n#EXTINF:1e300,\na.ts\n#EXTINF:1,\nb.ts\n"},
      {"segments longer than a day together", "#EXTM3U\n#EXTINF:50000,\na.ts\n#EXTINF:50000,\nb.ts\n"},
      {"a local file", "#EXTM3U\n#EXTINF:4,\nfile:///etc/passwd\n"},
      {"another scheme", "#EXTM3U\n#EXTINF:4,\nftp://media.example/a.ts\n"},
      {"a variant on a local file", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nfile:///tmp/a.m3u8\n"},
  };
  for (const auto& c : cases) {
    Error error;
    EXPECT_FALSE(HlsPlaylist::parse(c.text, playlistAddress, &error)) << c.name;
    EXPECT_FALSE(error.description().isEmpty()) << c.name;
  }
}

class HlsPlaylistLoaderTest : public testsupport::TemporaryHomeTest {
 protected:
  HlsPlaylistLoaderTest() { identity.trustAuthority(); }

  struct Outcome {
    bool done = false;
    std::optional<HlsPlaylist> playlist;
    Error error;
  };

  Outcome load(const QUrl& url, HlsPlaylistLimits limits = {}) {
    // Shared with the callback, which holds its own reference: if the wait below gives up, a late
    // answer still writes to living memory. In that case the caller gets an outcome whose `done`
    // is false.
    auto outcome = std::make_shared<Outcome>();
    const auto loader = HlsPlaylistLoader::load(
        url,
        [outcome](std::optional<HlsPlaylist> playlist, const Error& error) {
          *outcome = {true, std::move(playlist), error};
        },
        limits);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return outcome->done; }));
    return *outcome;
  }

  // Declared before the server, which takes its address: members are built in this order and
  // destroyed in reverse, so the identity outlives the server.
  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
};

TEST_F(HlsPlaylistLoaderTest, FollowsTheMasterPlaylistToItsFirstVariantsSegments) {
  const HlsFixture stream = HlsFixture::make({{10, 440}, {10, 660}, {4, 880}});
  stream.serve(server, "/posts/1");
  const Outcome outcome = load(HlsFixture::masterURL(server, "/posts/1"));
  ASSERT_TRUE(outcome.playlist) << outcome.error.description().toStdString();
  ASSERT_EQ(outcome.playlist->segments().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(outcome.playlist->segments()[i].url, stream.segmentURL(server, "/posts/1", i));
  EXPECT_DOUBLE_EQ(outcome.playlist->duration(), 24);
}

TEST_F(HlsPlaylistLoaderTest, ReportsEveryFailureOnceAndNeverHangs) {
  server.serve("/big.m3u8", QByteArray("#EXTM3U\n") + QByteArray(64 * 1024, '#'));
  // The playlist names itself as its variant, so a loader that kept following variants would never
  // finish.
  server.serve("/loop.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nloop.m3u8\n");
  server.serve("/slow.m3u8", testsupport::LocalHttpServer::Response{200, "#EXTM3U\n", {}, 3});
  server.serve("/page.m3u8", "<html></html>");
  const struct {
    const char* name;
    QUrl url;
  } cases[] = {
      {"missing", server.url("/missing.m3u8")},
      {"larger than the limit", server.url("/big.m3u8")},
      {"a variant of variants", server.url("/loop.m3u8")},
      {"past the deadline", server.url("/slow.m3u8")},
      {"no playlist", server.url("/page.m3u8")},
      {"unsafe scheme", QUrl("file:///etc/hosts")},
  };
  for (const auto& c : cases) {
    // The 64 KiB of filler in big.m3u8 comes after a proper header, so it is the limit of 16 KiB
    // that has to stop it.
    const Outcome outcome = load(c.url, {1, 16 * 1024});
    EXPECT_TRUE(outcome.done) << c.name;
    EXPECT_FALSE(outcome.playlist) << c.name;
    EXPECT_FALSE(outcome.error.description().isEmpty()) << c.name;
  }
}

}  // namespace
