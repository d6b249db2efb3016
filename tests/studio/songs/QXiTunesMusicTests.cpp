/*
 * Runs the music catalogue client against local HTTP servers and checks what reaches its callers:
 * progress reports, then one final call with a result or an error, or silence after a cancel. The
 * recorders append each callback to lists in the fixture, and finish() turns the run loop until a
 * final call has come. A served path therefore has to be set before the request that needs it. Two
 * groups need no server: the cleaning of JSON and the properties read from a store item.
 */
#include "tests/studio/songs/CatalogueTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CloseDelimitedHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>

using songstest::searchAnswer;
using songstest::storeItem;
using testsupport::LocalHttpServer;

namespace {

// One recorded callback. `items` without a value means no result, as in a progress report or an
// error, which differs from an empty list, a valid answer.
struct ListCall {
  std::optional<QXiTunesMusic::MediaList> items;
  QString errorText;
  double progress;
};

// The same for downloads, where an invalid `result` stands for no data.
struct DataCall {
  QVariant result;
  QString errorText;
  double progress;
};

class QXiTunesMusicTest : public songstest::CatalogueTest {
 protected:
  QList<ListCall> listCalls;
  QList<DataCall> dataCalls;

  QXiTunesMusic::ListCompletion listRecorder() {
    return [this](const auto& items, const QString& text, double progress) {
      listCalls << ListCall{items, text, progress};
    };
  }
  QXiTunesMusic::DataCompletion dataRecorder() {
    return [this](const QVariant& result, const QString& text, double progress) {
      dataCalls << DataCall{result, text, progress};
    };
  }
  // A progress of 1 marks the end of a request; reports on the way stay below it.
  template <typename Call>
  static qsizetype finals(const QList<Call>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const Call& call) { return call.progress >= 1; });
  }
  // Keeps the loop running for 0.2 seconds after the first final call, so that a second one would
  // be recorded too. Without that, the checks for exactly one final call would prove little.
  template <typename Call>
  void finish(const QList<Call>& calls) {
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return finals(calls) > 0; }));
    testsupport::runLoopFor(0.2);
  }
  // A second of a tone as the catalogue's previews come: AAC in an M4A file.
  QByteArray tone() const {
    const QString path = home.path() + "/tone.m4a";
    testsupport::writeSineFile(
        path, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 1, 128000}, 44100);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QXiTunesMusicMedia media(const QString& name) { return QXiTunesMusicMedia(storeItem(name, base()).toVariantMap()); }
};

}  // namespace

TEST(QXiTunesMusicJSON, NullsAreRemovedAtAnyDepthAndOtherRootsPassThrough) {
  // Nulls go from objects and arrays alike, but a container emptied by this stays: "d": [null]
  // becomes "d": [] and is not removed with its key.
  const QVariant cleaned = QXiTunesMusic::musicJSONObjectWithData(
      R"({"a": null, "b": [null, 1, [null, {"c": null, "d": [null]}]], "e": {"f": {"g": null, "h": 2}}})", true);
  const QVariant expected = QJsonDocument::fromJson(R"({"b": [1, [{"d": []}]], "e": {"f": {"h": 2}}})").toVariant();
  EXPECT_EQ(cleaned, expected);

  // A null root, broken text and empty input all give an invalid value, so a caller cannot tell
  // them apart. With false as the second argument nulls are kept, and [null, 3] still has two
  // elements.
  EXPECT_FALSE(QXiTunesMusic::musicJSONObjectWithData("null", true).isValid());
  EXPECT_FALSE(QXiTunesMusic::musicJSONObjectWithData("{broken", true).isValid());
  EXPECT_FALSE(QXiTunesMusic::musicJSONObjectWithData({}, true).isValid());
  EXPECT_EQ(QXiTunesMusic::musicJSONObjectWithData("[null, 3]", false).toList().size(), 2);
  EXPECT_EQ(QXiTunesMusic::musicJSONObjectWithData("42", true).toInt(), 42);
}

TEST_F(QXiTunesMusicTest, ASearchKeepsOnlyItemsWithAPreviewInOrderAndEndsOnceAfterReportsBelowOne) {
  QJsonObject noPreview = storeItem("none", base());
  noPreview.remove("previewUrl");
  QJsonObject emptyPreview = storeItem("empty", base());
  emptyPreview["previewUrl"] = "";
  QJsonObject nullPreview = storeItem("null", base());
  nullPreview["previewUrl"] = QJsonValue::Null;
  QJsonObject second = storeItem("second", base());
  second["trackCensoredName"] = QJsonValue::Null;
  // Of the six entries only "first" and "second" may survive: the others have a missing, empty or
  // null preview address, or are no object at all. The null field of "second" costs it that field,
  // not its place.
  server.serve(
      "/search",
      {200, searchAnswer({storeItem("first", base()), noPreview, emptyPreview, nullPreview, second, QJsonValue::Null}),
       LocalHttpServer::Length::Unannounced});

  const auto request = client.findMedia("anything", 100, listRecorder());
  ASSERT_TRUE(request);
  finish(listCalls);

  ASSERT_EQ(finals(listCalls), 1);
  const ListCall& last = listCalls.last();
  EXPECT_EQ(last.progress, 1.0);
  EXPECT_TRUE(last.errorText.isNull());
  ASSERT_TRUE(last.items);
  ASSERT_EQ(last.items->size(), 2);
  EXPECT_EQ(last.items->at(0)->trackName(), "first");
  EXPECT_EQ(last.items->at(1)->trackName(), "second");
  EXPECT_FALSE(last.items->at(1)->metadata().contains("trackCensoredName"));
  // Even though the server announces no length, there is at least one report before the end. The
  // last of them is 0.99, and none carries items or an error.
  ASSERT_GE(listCalls.size(), 2);
  EXPECT_EQ(listCalls[listCalls.size() - 2].progress, 0.99);
  for (qsizetype i = 0; i + 1 < listCalls.size(); ++i) {
    EXPECT_LT(listCalls[i].progress, 1.0);
    EXPECT_FALSE(listCalls[i].items);
    EXPECT_TRUE(listCalls[i].errorText.isNull());
  }
}

TEST_F(QXiTunesMusicTest, ASongWhoseTextNoFileCanKeepAsItIsIsLeftOutOnArrival) {
  QJsonObject loneSurrogate = storeItem("lone", base());
  loneSurrogate["trackName"] = "Halo LONE";
  QJsonObject nul = storeItem("nul", base());
  nul["artistName"] = "Be NUL";
  QByteArray answer = searchAnswer({storeItem("first", base()), loneSurrogate, nul, storeItem("last", base())});
  // The escapes are put into the finished bytes because a backslash in the QString would itself be
  // escaped on writing, and the parser would then read plain text instead of a lone surrogate and
  // a NUL.
  answer.replace("LONE", R"(\ud800)").replace("NUL", R"(\u0000)");
  server.serve("/search", {200, answer});

  client.findMedia("anything", 100, listRecorder());
  finish(listCalls);

  ASSERT_TRUE(listCalls.last().items);
  const auto& items = *listCalls.last().items;
  // The songs concerned are dropped whole, not kept with repaired text, and their neighbours stay
  // in order.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->trackName(), "first");
  EXPECT_EQ(items[1]->trackName(), "last");
}

TEST_F(QXiTunesMusicTest, TheSearchTextArrivesIntactThroughTheServersQueryParser) {
  server.serve("/search", searchAnswer({}));
  // Each of these signs can mean something in a query: & starts the next parameter, # the
  // fragment, + may be read as a space and % starts an escape. Left unencoded, the term would
  // arrive cut short or altered.
  const QString text = "rock & roll = #1 + more/?%";
  client.findMedia(text, 100, listRecorder());
  finish(listCalls);
  ASSERT_EQ(server.requestCount("/search"), 1) << listCalls.last().errorText.toStdString();
  EXPECT_EQ(server.lastParameter("/search", "term"), text);
  EXPECT_EQ(server.lastParameter("/search", "entity"), "musicTrack");
  EXPECT_EQ(server.lastParameter("/search", "limit"), "100");

  listCalls.clear();
  // The empty middle argument must not leave a double space in the term. This call also searches
  // for another entity and with a lower limit than findMedia().
  client.findMediaMetadataForArtist("The Band", "", "Greatest Hits", listRecorder());
  finish(listCalls);
  EXPECT_EQ(server.lastParameter("/search", "term"), "The Band Greatest Hits");
  EXPECT_EQ(server.lastParameter("/search", "entity"), "song");
  EXPECT_EQ(server.lastParameter("/search", "limit"), "5");
}

TEST_F(QXiTunesMusicTest, AnswersOutsideTwoHundredAreErrorsNeverResults) {
  for (const int status : {404, 500}) {
    // The body is a valid answer with one song, so only the status can make the search fail.
    server.serve("/search", {status, searchAnswer({storeItem("x", base())})});
    server.serve("/previews/fail.m4a", {status, "not audio"});
    listCalls.clear();
    dataCalls.clear();
    client.findMedia("x", 100, listRecorder());
    client.loadPreviewMedia(media("fail"), dataRecorder());
    // Both requests run at the same time, so each list is waited for separately.
    finish(listCalls);
    finish(dataCalls);
    EXPECT_EQ(finals(listCalls), 1) << status;
    EXPECT_FALSE(listCalls.last().items) << status;
    EXPECT_FALSE(listCalls.last().errorText.isEmpty()) << status;
    EXPECT_EQ(finals(dataCalls), 1) << status;
    EXPECT_FALSE(dataCalls.last().result.isValid()) << status;
    EXPECT_FALSE(dataCalls.last().errorText.isEmpty()) << status;
  }
}

TEST_F(QXiTunesMusicTest, ASearchAnswerThatDoesNotParseIsAnErrorNotAnEmptyCatalogue) {
  // Both bodies come with status 200, so failing to parse is the only sign of trouble. Taken as an
  // empty list, it would look like a search that found nothing.
  const QByteArray whole = searchAnswer({storeItem("a", base()), storeItem("b", base())});
  for (const QByteArray& body : {whole.left(whole.size() / 2), QByteArray("<html>busy</html>")}) {
    SCOPED_TRACE(body.toStdString());
    // Of unannounced length, so only the answer itself can tell that it was cut short.
    server.serve("/search", {200, body, LocalHttpServer::Length::Unannounced});
    listCalls.clear();
    client.findMedia("a", 100, listRecorder());
    finish(listCalls);
    EXPECT_EQ(finals(listCalls), 1);
    EXPECT_FALSE(listCalls.last().items);
    EXPECT_FALSE(listCalls.last().errorText.isEmpty());
  }
}

TEST_F(QXiTunesMusicTest, ThePopularListEndsWithExactlyOneCallAndAnEmptyListOnFailure) {
  struct Case {
    LocalHttpServer::Response response;
    qsizetype items;
  };
  // This list is a bare JSON array, without the "results" object of a search. A failure is not
  // reported as one here: a 500 or unreadable text gives an empty list with no error text.
  const Case cases[] = {
      {{200, QJsonDocument(QJsonArray{storeItem("a", base()), storeItem("b", base())}).toJson(),
        LocalHttpServer::Length::Unannounced},
       2},
      {{500, "down"}, 0},
      {{200, "not json"}, 0},
  };
  for (const Case& c : cases) {
    server.serve("/static/featurediMusic.json", c.response);
    listCalls.clear();
    client.loadTrendingMediaWithCompletion(listRecorder());
    finish(listCalls);
    // The size of the whole list is checked, not just the final calls, so a progress report would
    // fail this test.
    ASSERT_EQ(listCalls.size(), 1) << c.response.status;
    EXPECT_EQ(listCalls[0].progress, 1.0);
    EXPECT_TRUE(listCalls[0].errorText.isNull());
    ASSERT_TRUE(listCalls[0].items);
    EXPECT_EQ(listCalls[0].items->size(), c.items) << c.response.status;
  }
}

TEST_F(QXiTunesMusicTest, ThePreviewAndTheLargeArtworkDownload) {
  const QByteArray song = tone();
  server.serve("/previews/song.m4a", {200, song, LocalHttpServer::Length::Unannounced});
  // The store item names a 100x100bb picture, and only the 600x600bb path is served, so the
  // download succeeds only if the client rewrites the address.
  server.serve("/art/song/600x600bb.png", songstest::pngBytes({6, 6}, Qt::red));
  server.serve("/art/blank/600x600bb.png", QByteArray());

  client.loadPreviewMedia(media("song"), dataRecorder());
  finish(dataCalls);
  EXPECT_EQ(finals(dataCalls), 1);
  EXPECT_EQ(dataCalls.last().result.toByteArray(), song);

  dataCalls.clear();
  client.loadLargeArtworkWithMedia(media("song"), dataRecorder());
  finish(dataCalls);
  const QImage image = dataCalls.last().result.value<QImage>();
  EXPECT_EQ(image.size(), QSize(6, 6));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));

  dataCalls.clear();
  // An empty artwork body ends without an image and without an error, unlike a preview that cannot
  // be used.
  client.loadLargeArtworkWithMedia(media("blank"), dataRecorder());
  finish(dataCalls);
  EXPECT_FALSE(dataCalls.last().result.isValid());
  EXPECT_TRUE(dataCalls.last().errorText.isNull());
}

TEST_F(QXiTunesMusicTest, APreviewThatIsNoSongOrIsCutShortIsAnError) {
  const QByteArray song = tone();
  for (const QByteArray& body : {song.left(song.size() / 2), QByteArray("<html>Not here</html>")}) {
    // An answer that ends with the connection carries no length, so half a song arrives looking
    // complete. Only the content can show that it is not a playable song.
    testsupport::CloseDelimitedHttpServer careless(
        {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAtOnce, body});
    // Built by hand because media() would give an address on the fixture's own server.
    QVariantMap item = storeItem("song", base()).toVariantMap();
    item["previewUrl"] = careless.url("/previews/song.m4a").toString();
    dataCalls.clear();
    client.loadPreviewMedia(QXiTunesMusicMedia(item), dataRecorder());
    finish(dataCalls);
    EXPECT_FALSE(dataCalls.last().result.isValid()) << body.size();
    EXPECT_FALSE(dataCalls.last().errorText.isEmpty()) << body.size();
  }
}

TEST_F(QXiTunesMusicTest, AnItemWithoutAddressFailsAtOnceAndAvailabilityAnswersBeforeReturning) {
  // With only an id there is no address to request, so both loads return null and have already
  // called back by then. That is why the calls are counted without finish().
  QXiTunesMusicMedia bare(QVariantMap{{"trackId", 7}});
  EXPECT_FALSE(client.loadPreviewMedia(bare, dataRecorder()));
  EXPECT_FALSE(client.loadLargeArtworkWithMedia(bare, dataRecorder()));
  ASSERT_EQ(dataCalls.size(), 2);
  EXPECT_EQ(dataCalls[0].errorText, "invalid media URL");
  EXPECT_EQ(dataCalls[1].errorText, "invalid artwork URL");
  EXPECT_EQ(dataCalls[1].progress, 1.0);

  QString answered;
  // The callback writes to a local variable by reference and is checked right after the call,
  // which relies on it running before hasMedia() returns. The object returned holds no network
  // request.
  const auto request = client.hasMedia(bare, [&](const QString& identifier, bool available, const auto& error) {
    answered = identifier;
    EXPECT_TRUE(available);
    EXPECT_FALSE(error);
  });
  EXPECT_EQ(answered, "7");
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->request());
  // Without a completion there is nobody to answer, and no request is made.
  EXPECT_FALSE(client.findMedia("x", 1, {}));
}

TEST_F(QXiTunesMusicTest, ACancelledRequestIsSilent) {
  // Both answers are held back for 0.3 seconds and the loop runs for 0.6, so an answer that
  // slipped past the cancel would have time to be recorded.
  server.serve("/previews/slow.m4a", {200, "late", LocalHttpServer::Length::Announced, 0.3});
  server.serve("/search", {200, searchAnswer({storeItem("x", base())}), LocalHttpServer::Length::Announced, 0.3});
  client.loadPreviewMedia(media("slow"), dataRecorder())->cancelRequest();
  client.findMedia("x", 100, listRecorder())->cancelRequest();
  testsupport::runLoopFor(0.6);
  EXPECT_TRUE(dataCalls.isEmpty());
  EXPECT_TRUE(listCalls.isEmpty());
}

TEST(QXiTunesMusicMediaTest, PropertiesAreReadFromTheStoreItem) {
  // Comes before the first use of the settings, so that the token is written in the temporary
  // home.
  testsupport::TemporaryHome home;
  SBVocalyneSettings::sharedSettings().setMusicStoreAffiliateToken("aff");
  QVariantMap item = storeItem("tune", "https://catalogue.test").toVariantMap();
  item["trackId"] = 1234567890;
  item["trackCensoredName"] = "t*ne";
  item["wrapperType"] = "track";
  const QXiTunesMusicMedia media(item);
  EXPECT_EQ(media.identifier(), "1234567890");
  EXPECT_EQ(media.artworkURL(), QUrl("https://catalogue.test/art/tune/600x600bb.png"));
  // The store address already has a query, so the token is joined with & and not with a second
  // question mark.
  EXPECT_EQ(media.itunesURL(), QUrl("https://catalogue.test/store/tune?uo=4&at=aff"));
  EXPECT_EQ(media.displayTitle(), "t*ne");
  // The item gives no duration, so 30 is what the class answers by itself.
  EXPECT_EQ(media.duration(), 30);
  EXPECT_TRUE(media.genre().isNull());
  const QVariantMap purchase = media.songPurchaseDictionary();
  // storeItem() gives seven fields and the test adds two new ones, which makes nine; "wrapperType"
  // is left out and eight remain.
  EXPECT_EQ(purchase.size(), 8);
  EXPECT_FALSE(purchase.contains("wrapperType"));
  EXPECT_EQ(purchase.value("trackCensoredName"), "t*ne");
}
