/*
 * Tests how answers and transport failures become errors with a domain, a code, a text and the
 * underlying cause. A 401 can also sign the user out through the session handler that the fixture
 * installs. That handler and the preferred languages are shared by the process, so the teardown
 * resets both. Errors for the sign-out tests are built on a worker queue, while the test thread
 * turns the run loop to let the sign-out happen.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/net/URLError.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using platform::foundation::Error;

const QString sessionExpiredText = "Your session expired, please login again";
const QString wrongCredentialsText = "Username or password is incorrect, please try again";

// Stands for the session of a signed-in user and notes where it was signed out. The flags are
// atomic because errors are built on a worker while the test thread reads and changes them.
class SignedInSession : public SBSessionExpiry {
 public:
  bool hasCurrentUser() const override { return signedIn; }
  void logout() override {
    // The thread is noted before `signedIn` changes, since the test waits for `signedIn` and then
    // reads the note.
    logoutOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    signedIn = false;
  }
  std::atomic<bool> signedIn = true;
  std::atomic<bool> logoutOnMainThread = false;
};

class SBErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { SBError::setSessionExpiry(session); }
  void TearDown() override {
    SBError::setSessionExpiry({});
    platform::foundation::Localization::setPreferredLanguages({});
  }

  // Builds the error on a worker thread, where the HTTP client's answers arrive.
  static Error fromWorkerThread(int status, SBRequestCredentials credentials) {
    Error built;
    auto worker = platform::foundation::DispatchQueue::serial("test.http-callbacks");
    // `sync` returns only after the block has run, so `built` is filled and the captured
    // references are still valid.
    worker->sync([&] { built = SBError::serverError(std::nullopt, status, credentials); });
    return built;
  }

  std::shared_ptr<SignedInSession> session = std::make_shared<SignedInSession>();
};

TEST_F(SBErrorTest, EveryStatusMapsToItsCodeAndKeepsTheCause) {
  // Takes the session away, so the 401 row has nobody to sign out.
  SBError::setSessionExpiry({});
  const Error cause = Error::make("test", 7, "underlying");
  // Pairs of HTTP status and error code. 419 keeps its own number, while 500, 422 and the status 0
  // all end in the general code 1.
  const std::vector<std::pair<int, int>> statusToCode = {{400, 3}, {404, 2},  {416, 4}, {419, 419}, {429, 11},
                                                         {409, 9}, {401, 10}, {500, 1}, {422, 1},   {0, 1}};
  for (const auto& [status, code] : statusToCode) {
    const Error error = SBError::serverError(cause, status, SBRequestCredentials::userToken);
    EXPECT_EQ(error.domain, "com.sonbrix.core.SBErrorDomain") << status;
    EXPECT_EQ(error.code, code) << status;
    EXPECT_EQ(error.userInfo.value("cause").value<Error>().description(), "underlying") << status;
  }
  EXPECT_EQ(SBError::serverError(cause, 409, SBRequestCredentials::userToken).description(),
            "This email is already registered, please login");
  EXPECT_EQ(SBError::serverError(cause, 500, SBRequestCredentials::userToken).description(),
            "Service currently unavailable");
}

// A refusal the service explains keeps code 1 and carries the service's words as they
// are, to be said to the person; any other answer, or a 403 without words, is no such refusal.
TEST_F(SBErrorTest, AForbiddenAnswerWithAMessageIsARefusalInTheServicesWords) {
  // The body of the answer becomes the error's details, which is where the service's message has
  // to be found.
  const auto answer = [](const QVariantMap& body) { return Error{"https://service/v1/profiles/follow", 0, body}; };
  const QVariantMap blocked{{"message", "This user has blocked you"}};
  const struct {
    const char* name;
    int status;
    std::optional<Error> cause;
    // No value means that no refusal may be reported, which is different from an empty message.
    std::optional<QString> refusal;
  } cases[] = {
      {"403 with a message", 403, answer(blocked), QStringLiteral("This user has blocked you")},
      {"403 with a blank message", 403, answer({{"message", "  "}}), std::nullopt},
      {"403 without a body", 403, std::nullopt, std::nullopt},
      {"400 with a message", 400, answer(blocked), std::nullopt},
      {"500 with a message", 500, answer(blocked), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Error error = SBError::serverError(c.cause, c.status, SBRequestCredentials::userToken);
    EXPECT_EQ(SBError::refusalMessage(error), c.refusal);
    if (c.status == 403) {
      EXPECT_EQ(error.code, 1);
    }
    if (c.refusal) {
      EXPECT_EQ(error.description(), *c.refusal);
    }
  }
  // The code and text match a refusal but the domain does not, so those two alone must not be
  // enough.
  EXPECT_FALSE(SBError::refusalMessage(Error{"elsewhere", 1, {{Error::descriptionKey, "This user has blocked you"}}}));
}

// A server that says nothing, a transfer past its deadline and one below its floor
// rate are each told as what they are, not all as a service that does not answer.
TEST_F(SBErrorTest, EachKindOfTransportTimeOutHasItsOwnCodeOnlyWhenGivenAsTransportFailure) {
  using platform::net::URLErrorCode;
  const struct {
    URLErrorCode transport;
    int code;
    const char* description;
  } cases[] = {
      {URLErrorCode::TimedOut, 8, "The service did not answer"},
      {URLErrorCode::DeadlinePassed, 14, "The transfer took too long"},
      {URLErrorCode::BelowMinimumRate, 15, "The connection is too slow"},
      {URLErrorCode::NetworkConnectionLost, 1, "Service currently unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const Error transport = platform::net::urlError(c.transport, "transport");
    // The overload without a status takes the error as a transport failure and picks the code by
    // its kind. A kind without a code of its own, such as the lost connection, gets the general
    // code 1.
    const Error error = SBError::serverError(transport);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.description(), c.description);
    // The original transport code stays readable in the cause, even where the outer code is the
    // general one.
    EXPECT_EQ(error.userInfo.value("cause").value<Error>().code, int(c.transport));
    // Given as the cause of an answer with status 0, the same error is not examined for its kind
    // and yields 1.
    EXPECT_EQ(SBError::serverError(transport, 0, SBRequestCredentials::withoutUserToken).code, 1);
  }
}

TEST_F(SBErrorTest, UnauthorizedWithTheUsersTokenSignsOutOnTheMainQueue) {
  const Error error = fromWorkerThread(401, SBRequestCredentials::userToken);

  EXPECT_EQ(error.code, 10);
  EXPECT_EQ(error.description(), sessionExpiredText);
  // The sign-out is awaited with the loop turning, because it may come after the error has been
  // returned.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !session->signedIn; }));
  EXPECT_TRUE(session->logoutOnMainThread);
}

TEST_F(SBErrorTest, UnauthorizedWithoutSessionUserOrTokenSignsNobodyOut) {
  struct Case {
    const char* name;
    bool signedIn;
    SBRequestCredentials credentials;
  };
  // Each row takes away one condition for a sign-out: first the user's token, then the signed-in
  // user. The code stays 10 in both, but the text speaks of wrong credentials instead of an
  // expired session.
  for (const Case& c : {Case{"credential request", true, SBRequestCredentials::withoutUserToken},
                        Case{"nobody signed in", false, SBRequestCredentials::userToken}}) {
    session->signedIn = c.signedIn;
    const Error error = fromWorkerThread(401, c.credentials);
    // A sign-out that must not happen cannot be awaited, so the loop runs for a fixed time to give
    // a wrong one the chance to show.
    testsupport::runLoopFor(0.05);

    EXPECT_EQ(error.code, 10) << c.name;
    EXPECT_EQ(error.description(), wrongCredentialsText) << c.name;
    EXPECT_EQ(session->signedIn, c.signedIn) << c.name;
  }
}

TEST_F(SBErrorTest, BuildersFillTheDetailsTheirCallersRead) {
  const Error withoutCause = SBErrorDomain::root().errorWithErrorCode(3, QStringLiteral("as given"), std::nullopt);
  EXPECT_EQ(withoutCause.domain, "com.sonbrix");
  EXPECT_EQ(withoutCause.description(), "as given");
  // Without a cause this builder stores a text in its place, so a reader of "cause" may find a
  // string instead of an `Error`. The parsing error below has no such entry at all.
  EXPECT_EQ(withoutCause.userInfo.value("cause").toString(), "unkown cause");

  EXPECT_FALSE(SBError::parsingError().userInfo.contains("cause"));
  EXPECT_EQ(SBError::parsingError().code, 5);
  EXPECT_EQ(SBError::couldNotCreateFile().userInfo.value(SBErrorDomain::failureReasonKey),
            "Could not create temporary file");
  EXPECT_EQ(SBError::mediaNotAvailable().code, 7);
  EXPECT_EQ(SBError::mapperError().code, 13);

  // A note to the user travels as an error too: the title is its description and the longer text
  // its recovery suggestion.
  const Error note = SBErrorDomain::root().message("Saved", "Your video is in your photos");
  EXPECT_EQ(note.code, -14141);
  EXPECT_EQ(note.description(), "Saved");
  EXPECT_EQ(note.userInfo.value(SBErrorDomain::recoverySuggestionKey), "Your video is in your photos");
}

TEST_F(SBErrorTest, ReplacingTheDescriptionKeepsEverythingElse) {
  // The 404 gives code 2 and the cause "down"; both must survive the change of description.
  const Error original = SBError::serverError(Error::make("net", -1, "down"), 404, SBRequestCredentials::userToken);
  const Error renamed = SBErrorDomain::errorFromErrorWithLocalizedDescription(original, "Not there");

  EXPECT_EQ(renamed.domain, original.domain);
  EXPECT_EQ(renamed.code, 2);
  EXPECT_EQ(renamed.description(), "Not there");
  EXPECT_EQ(renamed.userInfo.value("cause").value<Error>().description(), "down");
}

TEST_F(SBErrorTest, OnlyTheSessionsCancellationCountsAsCanceled) {
  // Domain and code must both fit: the same domain with code 2 does not count as canceled.
  EXPECT_TRUE(SBErrorDomain::wasCanceled({"com.sonbrix.core.SBSessionErrorDomain", 1, {}}));
  EXPECT_FALSE(SBErrorDomain::wasCanceled({"com.sonbrix.core.SBSessionErrorDomain", 2, {}}));
  EXPECT_FALSE(SBErrorDomain::wasCanceled(SBError::serverError()));
}

TEST_F(SBErrorTest, TextsComeFromTheLibrarysStringsTableAndAMissingEntryShowsItsKey) {
  // Set for this test only; the teardown returns to the default languages.
  platform::foundation::Localization::setPreferredLanguages({"de-DE"});

  EXPECT_EQ(SBError::serverError().description(), "Der Dienst ist gerade nicht erreichbar");
  // The reason has no entry in the table, so the key itself comes back as the text.
  EXPECT_EQ(SBErrorDomain::root()
                .errorWithErrorCodeFailureReason(1, "No entry for this")
                .userInfo.value(SBErrorDomain::failureReasonKey),
            "No entry for this");
}

}  // namespace
