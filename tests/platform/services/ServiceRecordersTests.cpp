/*
 * Drives the shared mail, store-sheet and help-centre services and checks what each leaves in its
 * log, both as in-memory records and as text in the file behind the log. The services outlive a
 * single test, so the fixture clears the three logs before each one.
 */
#include "platform/services/HelpCenter.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreSheet.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::services;

namespace {
// A file that cannot be opened reads as empty, so a missing log shows up as zero newlines.
QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ServiceRecordersTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    for (ServiceLog* log : {&MailComposer::shared().log(), &StoreSheet::shared().log(), &HelpCenter::shared().log()}) {
      log->clear();
    }
  }
};
}  // namespace

TEST_F(ServiceRecordersTest, MailIsSentOnlyThroughAnAccountAndRecordedAsALine) {
  MailComposer& mail = MailComposer::shared();
  mail.setCanSendMail(false);
  EXPECT_FALSE(mail.send({{"support@example.org"}, "Question", "Body"}));
  EXPECT_TRUE(mail.log().records().empty());
  mail.setCanSendMail(true);
  ASSERT_TRUE(mail.send({{"support@example.org"}, "Question", "Body"}));
  const auto sent = mail.log().records("send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].details.value("subject"), "Question");
  // The refused send above must not have reached the file either, or there would be two lines.
  EXPECT_EQ(fileContents(mail.log().filePath()).count('\n'), 1);
}

TEST_F(ServiceRecordersTest, TheHelpCentreKeepsItsKeyOutOfTheRecordAndTheStoreRecordsProducts) {
  HelpCenter::shared().configure("secret-key-123", "app-id");
  HelpCenter::shared().showHelpCenter({{"showedArticles", true}});
  EXPECT_TRUE(HelpCenter::shared().isConfigured());
  EXPECT_FALSE(fileContents(HelpCenter::shared().log().filePath()).contains("secret-key-123"));
  EXPECT_EQ(HelpCenter::shared().log().records("showHelpCenter").size(), 1u);

  // A null identifier is refused. The last record must then belong to the accepted product,
  // "1234".
  EXPECT_FALSE(StoreSheet::shared().loadProduct(QString()));
  EXPECT_TRUE(StoreSheet::shared().loadProduct("1234"));
  EXPECT_EQ(StoreSheet::shared().log().records("loadProduct").back().details.value("itemIdentifier"), "1234");
}
