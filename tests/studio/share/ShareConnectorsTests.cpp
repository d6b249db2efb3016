/*
 * Runs two share connectors, SBShareConnect and SBAppShareConnect, against the platform's shared
 * mail and message composers, a recording URL opener and a photo library fixture. A test starts a
 * share, plays the user by sending or cancelling the composer that came up, and then checks the
 * delegate's events, the composer's log or the URLs that were opened. The composers and the
 * application object are shared singletons, so the fixture prepares them before each test and puts
 * them back afterwards. Outcomes that may arrive later are waited for on the run loop.
 */
#include "SonbrixKit/share/SBShareConnect.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controllers/MessageComposeViewController.h"
#include "studio/share/SBAppShareConnect.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <QImage>
#include <QUrlQuery>

#include <vector>

using namespace platform::services;
using namespace platform::ui;
using platform::foundation::Error;

namespace {

// Hears the shares of both connectors: what was announced and how each ended.
struct HeardShares : SBAppShareConnectDelegate, SBShareConnectDelegate {
  std::vector<QString> events;
  // The word and the share type become one string, such as "finish 3", so a whole sequence of
  // events can be compared at once. The 32-bit types of SBShareConnect widen to int64_t here
  // without loss.
  void note(const char* what, int64_t type) { events.push_back(QStringLiteral("%1 %2").arg(what).arg(type)); }
  // Both delegate interfaces use the same method names, so the overloads differ by the connector's
  // class and the width of the type. The recorded text does not say which connector spoke: "show
  // 4" is a message share of one and a Twitter share of the other.
  void willShowSharingUIWithSBShareConnect(SBAppShareConnect&, int64_t t) override { note("show", t); }
  void didFinishSharingWithSBShareConnect(SBAppShareConnect&, int64_t t) override { note("finish", t); }
  void didCancelSharingWithSBShareConnect(SBAppShareConnect&, int64_t t) override { note("cancel", t); }
  void didFailSharingWithSBShareConnect(SBAppShareConnect&, int64_t t, const Error&) override { note("fail", t); }
  void willShowSharingUIWithSBShareConnect(SBShareConnect&, int32_t t) override { note("show", t); }
  void didFinishSharingWithSBShareConnect(SBShareConnect&, int32_t t) override { note("finish", t); }
  void didCancelSharingWithSBShareConnect(SBShareConnect&, int32_t t) override { note("cancel", t); }
  void didFailSharingWithSBShareConnect(SBShareConnect&, int32_t t, const Error&) override { note("fail", t); }
};

// Gives a test a presenter to show composers on, a delegate that records, and an opener that keeps
// URLs instead of passing them to the desktop. The base fixture supplies the home directory, so
// its SetUp runs first and its TearDown last.
class ShareConnectorsTest : public testsupport::PhotoLibraryTest {
 protected:
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    Application::resetShared();
    // The opener reads desktopOpens when it is called, so a test can change the desktop's answer
    // midway. It captures this and must not be used after the fixture is gone, which is why
    // TearDown resets the application again.
    Application::shared().setURLOpener([this](const QUrl& url) {
      opened << url;
      return desktopOpens;
    });
    MailComposer::shared().setCanSendMail(true);
    MessageComposer::shared().setCanSendText(true);
    // lastMail and lastMessage take the newest "send" record, so a record left by an earlier test
    // could pass for this one's.
    MailComposer::shared().log().clear();
    MessageComposer::shared().log().clear();
  }
  void TearDown() override {
    MailComposer::shared().setCanSendMail(false);
    MessageComposer::shared().setCanSendText(false);
    Application::resetShared();
    PhotoLibraryTest::TearDown();
  }

  template <typename Composer>
  std::shared_ptr<Composer> presented() const {
    // The caller gets a share in the controller's ownership, so it stays alive even if the
    // presenter lets go of it. The result is null when nothing is presented or when the controller
    // is of another class.
    return std::dynamic_pointer_cast<Composer>(
        presenter->presentedViewController() ? presenter->presentedViewController()->shared_from_this() : nullptr);
  }
  // Gives an empty map when no mail was sent; its lookups then yield invalid variants, so the
  // comparisons fail without reading a missing record.
  QVariantMap lastMail() const {
    const auto sent = MailComposer::shared().log().records("send");
    return sent.empty() ? QVariantMap() : sent.back().details;
  }
  QVariantMap lastMessage() const {
    const auto sent = MessageComposer::shared().log().records("send");
    return sent.empty() ? QVariantMap() : sent.back().details;
  }
  QString writeVideo() {
    // The file has to exist on disk, because a message share whose video URL leads to no file is
    // refused.
    const QString path = home.path() + QStringLiteral("/SBVocalyneVideo.mp4");
    testsupport::writeVideoFile(path, {.size = {96, 64}});
    return path;
  }

  std::shared_ptr<ViewController> presenter = std::make_shared<ViewController>();
  std::shared_ptr<HeardShares> heard = std::make_shared<HeardShares>();
  QList<QUrl> opened;
  // The opener's answer: true as if the desktop took the URL, false as if it could not. The URL is
  // added to opened either way.
  bool desktopOpens = true;
};

}  // namespace

// Every share of both connectors, and the share type each reports.
TEST_F(ShareConnectorsTest, EachShareReportsItsConnectorsShareType) {
  const QUrl video = QUrl::fromLocalFile(writeVideo());
  const QVariantMap link{{"linkToShare", QUrl("https://sonbrix.test/p/v77")}};
  auto& library = SBShareConnect::sharedSocialManager();
  auto& studio = SBAppShareConnect::sharedSocialManager();
  const auto sendMail = [&] { presented<MailComposeViewController>()->send(); };
  const auto sendMessage = [&] { presented<MessageComposeViewController>()->send(); };
  const auto nothing = [] {};
  bool done = false;
  // Just the photo library saves take this callback. It reports the same save as the delegate's
  // event but separately, so both are awaited.
  const auto whenSaved = [&](bool, const QString&, const QUrl&) { done = true; };
  // Each row pairs a share with the user's part in it and the exact events expected. The lambdas
  // capture by reference, so they depend on the locals above and have to run within this test.
  const struct {
    const char* name;
    std::function<void()> share;
    // A composer waits for its user, so the mail and message rows send it here; the remaining rows
    // need nobody and pass an empty step.
    std::function<void()> finishByUser;
    // Two entries for a share that announces its interface, one for a save to the photo library,
    // which has no "show". The same action has its own number in each connector: mail is 3 in one
    // and 13 in the other.
    std::vector<QString> events;
  } cases[] = {
      {"library mail",
       [&] { library.shareEmailWithViewController(presenter, {}, heard); },
       sendMail,
       {"show 3", "finish 3"}},
      {"library message",
       [&] { library.shareSMSMessageWithViewController(presenter, link, heard); },
       sendMessage,
       {"show 4", "finish 4"}},
      {"library Facebook",
       [&] { library.shareFacebookMessageIOSWithViewController(link, heard); },
       nothing,
       {"show 1", "finish 1"}},
      {"library Twitter",
       [&] { library.shareTwitterMessageIOSWithViewController(link, heard); },
       nothing,
       {"show 2", "finish 2"}},
      {"library photo library",
       [&] { library.sharePhotosLibrarySaveVideo(video, whenSaved, heard); },
       nothing,
       {"finish 6"}},
      {"library Instagram",
       [&] { library.sharePhotosLibrarySaveVideoIG(video, whenSaved, heard); },
       nothing,
       {"finish 0"}},
      {"studio mail",
       [&] { studio.shareEmailWithViewController(presenter, {}, heard); },
       sendMail,
       {"show 13", "finish 13"}},
      {"studio message",
       [&] { studio.shareSMSMessageWithViewController(presenter, link, heard); },
       sendMessage,
       {"show 14", "finish 14"}},
      {"studio Facebook",
       [&] { studio.shareFacebookMessageIOSWithViewController(link, heard); },
       nothing,
       {"show 2", "finish 2"}},
      {"studio Twitter",
       [&] { studio.shareTwitterMessageIOSWithViewController(link, heard); },
       nothing,
       {"show 4", "finish 4"}},
      {"studio camera roll",
       [&] { studio.sharePhotosLibrarySaveVideoCameraRoll(video, whenSaved, heard); },
       nothing,
       {"finish 15"}},
      {"studio Instagram",
       [&] { studio.sharePhotosLibrarySaveVideoIG(video, whenSaved, heard); },
       nothing,
       {"finish 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard->events.clear();
    done = false;
    // The composer of the row before may still be up after its send; it is taken down so that
    // presented() finds this row's composer.
    if (presenter->presentedViewController()) presenter->dismiss(false);
    c.share();
    c.finishByUser();
    // Waiting is on the number of events; the comparison at the end then checks words, types and
    // order, for example "show 3" before "finish 3".
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return heard->events.size() == c.events.size(); }));
    // A single expected event marks a save, the kind of row that is given whenSaved. Because done
    // is reset per row, an earlier save cannot satisfy this wait.
    if (c.events.size() == 1) {
      EXPECT_TRUE(testsupport::runLoopUntil([&] { return done; }));
    }
    EXPECT_EQ(heard->events, c.events);
  }
}

// Tries three mails in turn: one with everything filled in, one with an HTML flag and an
// attachment but neither body nor file name, and one while mail is turned off.
TEST_F(ShareConnectorsTest, MailIsHTMLOnlyWithABodyAndAttachesOnlyANamedTypedAttachment) {
  auto& studio = SBAppShareConnect::sharedSocialManager();
  studio.shareEmailWithViewController(presenter,
                                      {{"Recipient", "ben@example.com"},
                                       {"Subject", "My video"},
                                       {"Body", "<b>Watch</b>"},
                                       {"BodyHTML", true},
                                       {"Attachment", QByteArray("movie")},
                                       {"AttachmentMimeType", "video/mp4"},
                                       {"AttachmentFileName", "take.mp4"}},
                                      heard);
  presented<MailComposeViewController>()->send();
  QVariantMap mail = lastMail();
  EXPECT_EQ(mail.value("recipients").toStringList(), QStringList{"ben@example.com"});
  EXPECT_EQ(mail.value("subject"), "My video");
  EXPECT_EQ(mail.value("body"), "<b>Watch</b>");
  EXPECT_TRUE(mail.value("isHTML").toBool());
  ASSERT_EQ(mail.value("attachments").toList().size(), 1);
  EXPECT_EQ(mail.value("attachments").toList().first().toMap().value("fileName"), "take.mp4");

  presenter->dismiss(false);
  // BodyHTML is true, yet without a Body the composer stays plain. The missing file name costs the
  // mail its attachment but does not stop the composer from opening.
  studio.shareEmailWithViewController(
      presenter, {{"BodyHTML", true}, {"Attachment", QByteArray("movie")}, {"AttachmentMimeType", "video/mp4"}}, heard);
  // This mail is cancelled, so its content is checked on the composer and not through the log of
  // sent mails.
  const auto composer = presented<MailComposeViewController>();
  ASSERT_TRUE(composer);
  EXPECT_TRUE(composer->messageBody().isEmpty());
  EXPECT_FALSE(composer->isHTML());
  EXPECT_TRUE(composer->attachments().isEmpty()) << "an attachment without a file name is left out";
  composer->cancel();
  EXPECT_EQ(heard->events.back(), "cancel 13");

  // With mail off, the connector neither presents a composer nor reports a failure. The events are
  // cleared first so that an empty list proves this.
  MailComposer::shared().setCanSendMail(false);
  presenter->dismiss(false);
  heard->events.clear();
  studio.shareEmailWithViewController(presenter, {{"Body", "hi"}}, heard);
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_TRUE(heard->events.empty());
}

TEST_F(ShareConnectorsTest, MessageAttachmentsNeedATitleAndAreAttachedUnderIt) {
  auto& studio = SBAppShareConnect::sharedSocialManager();
  const QUrl video = QUrl::fromLocalFile(writeVideo());
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);

  // The first video exists but has no title; the second has a title but no file. Either lack
  // refuses the whole share: false is returned, no composer appears and no event is sent.
  EXPECT_FALSE(studio.shareSMSMessageWithViewController(presenter, {{"videoURL", video}}, heard));
  EXPECT_FALSE(studio.shareSMSMessageWithViewController(
      presenter, {{"videoURL", QUrl::fromLocalFile(home.path() + "/gone.mp4")}, {"attachmentTitle", "v.mp4"}}, heard));
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_TRUE(heard->events.empty());

  ASSERT_TRUE(studio.shareSMSMessageWithViewController(presenter,
                                                       {{"videoURL", video},
                                                        {"imageShare", picture},
                                                        {"attachmentTitle", "duet"},
                                                        {"linkToShare", QUrl("https://sonbrix.test/p/v77")}},
                                                       heard));
  presented<MessageComposeViewController>()->send();
  const QVariantMap message = lastMessage();
  EXPECT_EQ(message.value("body"), "https://sonbrix.test/p/v77");
  const QVariantList attachments = message.value("attachments").toList();
  ASSERT_EQ(attachments.size(), 2);
  // The picture comes first and goes as JPEG, although it was given as a QImage and listed after
  // the video. Both attachments bear the title "duet" as it stands, with no extension added.
  EXPECT_EQ(attachments[0].toMap().value("typeIdentifier"), "public.jpeg");
  for (const QVariant& attachment : attachments) EXPECT_EQ(attachment.toMap().value("fileName"), "duet");

  // The library's connector takes no attachments; a plain message still goes.
  presenter->dismiss(false);
  EXPECT_TRUE(SBShareConnect::sharedSocialManager().shareSMSMessageWithViewController(presenter, {}, heard));
  // Texting is turned off only once the composer is up, so it is the send that fails and the
  // failure reaches the delegate.
  MessageComposer::shared().setCanSendText(false);
  presented<MessageComposeViewController>()->send();
  EXPECT_EQ(heard->events.back(), "fail 4");
}

// Separates the return value from the outcome: false means no page was opened, while true means
// that the result follows as an event, which can still be a failure.
TEST_F(ShareConnectorsTest, NetworksOpenTheirSharePageWithTheDesktopsHandler) {
  auto& studio = SBAppShareConnect::sharedSocialManager();
  ASSERT_TRUE(studio.shareTwitterMessageIOSWithViewController(
      {{"linkToShare", QUrl("https://sonbrix.test/p/v77")}, {"imageTitle", "My duet"}}, heard));
  // The URL is already recorded when the call returns, whereas the two events are awaited.
  ASSERT_EQ(opened.size(), 1);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return heard->events.size() == 2; }));
  // The link and the text travel as query values inside another URL, so they are fully decoded
  // before they are compared with what went in.
  const QUrlQuery query(opened.first());
  EXPECT_EQ(query.queryItemValue("url", QUrl::FullyDecoded), "https://sonbrix.test/p/v77");
  EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), "My duet");

  // This text has no scheme and is refused as a link, so the count stays at the one page opened
  // above.
  EXPECT_FALSE(studio.shareFacebookMessageIOSWithViewController({{"linkToShare", QUrl("not a link")}}, heard));
  EXPECT_EQ(opened.size(), 1);

  desktopOpens = false;
  heard->events.clear();
  // Leaving the link out is accepted, unlike giving a malformed one. The opener's false answer
  // then ends the share as "fail 2" after its "show 2".
  ASSERT_TRUE(studio.shareFacebookMessageIOSWithViewController({}, heard));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return heard->events.size() == 2; }));
  EXPECT_EQ(heard->events, (std::vector<QString>{"show 2", "fail 2"}));
}

TEST_F(ShareConnectorsTest, ARefusedLibraryAccessPassesItsStatusOn) {
  for (const auto status :
       {platform::photos::AuthorizationStatus::Restricted, platform::photos::AuthorizationStatus::Denied}) {
    setAuthorization(status);
    // An empty optional means that no answer has come yet, which a plain number could not express.
    // Both are declared inside the loop so that the second status is not met by the first one's
    // answers.
    std::optional<int64_t> studioStatus;
    std::optional<int64_t> libraryStatus;
    SBAppShareConnect::requestAuthorizationAccessPHPhoto([&](int64_t s) { studioStatus = s; });
    SBShareConnect::requestAuthorizationAccessPHPhoto([&](int64_t s) { libraryStatus = s; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return studioStatus && libraryStatus; }));
    EXPECT_EQ(*studioStatus, static_cast<int64_t>(status));
    EXPECT_EQ(*libraryStatus, static_cast<int64_t>(status));
    EXPECT_FALSE(SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto());
  }
}
