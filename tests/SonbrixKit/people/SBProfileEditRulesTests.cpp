/*
 * Checks the rules for editing a profile: which typing is accepted, which services and instruments
 * are sent on saving, and how a picture is scaled and written. The rules are plain functions, so
 * most tests run through tables of inputs and expected results, with a name for the failure
 * message where one helps. Pictures are written to the documents folder, hence the temporary home.
 */
#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBProfilePicture.h"
#include "platform/foundation/StandardPaths.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

namespace rules = SBProfileEditRules;
using Services = QList<std::shared_ptr<QXKService>>;

// Gives each service an id, so an entry without one can only have been made by servicesForSave.
std::shared_ptr<QXKService> service(const QString& name, const QString& handle) {
  return std::make_shared<QXKService>(QXKService{QStringLiteral("id-") + name, name, handle});
}

// Writes each entry as name=handle, so that one comparison covers the handles, their order and
// repeated entries.
QStringList handlesOf(const Services& services) {
  QStringList shown;
  for (const auto& entry : services) shown << entry->name + "=" + entry->username;
  return shown;
}

class SBProfileEditRulesTest : public testsupport::TemporaryHomeTest {};

TEST_F(SBProfileEditRulesTest, TypingIsRefusedWhereTheServiceWouldNotTakeIt) {
  const QString prefix = rules::youTubePrefix();
  ASSERT_EQ(prefix, "youtube.com/") << "the shipped configuration";
  struct Case {
    const char* name;
    bool accepted;
    bool actual;
  };
  const QString name32(32, QLatin1Char('n'));
  const QString bio256(256, QLatin1Char('b'));
  // The two-argument rules take the text being put in and the whole value that would result.
  // Deleting puts in nothing and leaves "youtube.com", which is refused because the prefix is no
  // longer whole.
  const std::vector<Case> cases = {
      {"a plain name", true, rules::acceptsUserName("a", "anna")},
      {"an @ in a name", false, rules::acceptsUserName("@", "an@na")},
      {"a pasted # in a name", false, rules::acceptsUserName("x#y", "annax#y")},
      {"a 32nd character", true, rules::acceptsUserName("n", name32)},
      {"a 33rd character", false, rules::acceptsUserName("n", name32 + "n")},
      {"a YouTube handle", true, rules::acceptsYouTube("v", prefix + "v")},
      {"deleting into the prefix", false, rules::acceptsYouTube("", prefix.chopped(1))},
      {"a space in a YouTube handle", false, rules::acceptsYouTube(" ", prefix + "a b")},
      {"an Instagram handle", true, rules::acceptsInstagram("anna_sings")},
      {"an @ in an Instagram handle", false, rules::acceptsInstagram("@anna")},
      {"a space in an Instagram handle", false, rules::acceptsInstagram("a b")},
      {"a bio of 256", true, rules::acceptsBio(bio256)},
      {"a bio of 257", false, rules::acceptsBio(bio256 + "b")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.accepted) << c.name;
}

TEST_F(SBProfileEditRulesTest, TheSavedServicesAreCopiesWithTheEditedHandlesWrittenIn) {
  const QString prefix = rules::youTubePrefix();
  // The two youtube entries tell a rule for each entry from a rule for the first one: a new handle
  // replaces both, while a cleared one leaves "older" in place.
  const Services current = {service("youtube", "old"), service("facebook", "fb"), service("youtube", "older"),
                            service("instagramlink", "insta")};
  struct Case {
    const char* name;
    QString youTube;
    QString instagram;
    QStringList sent;
  };
  // The YouTube text carries the prefix, which is cut off for saving: youtube.com/new is sent as
  // new. An address that begins with redirect after the prefix leaves both old handles as they
  // were.
  const std::vector<Case> cases = {
      {"new handles go into every entry of their kind",
       prefix + "new",
       "gram",
       {"youtube=new", "facebook=fb", "youtube=new", "instagramlink=gram"}},
      {"cleared handles empty the first entry only",
       "",
       "",
       {"youtube=", "facebook=fb", "youtube=older", "instagramlink="}},
      {"a redirect is never sent",
       prefix + "redirect?x",
       "insta",
       {"youtube=old", "facebook=fb", "youtube=older", "instagramlink=insta"}},
  };
  for (const Case& c : cases) {
    const Services sent = rules::servicesForSave(current, c.youTube, c.instagram);
    EXPECT_EQ(handlesOf(sent), c.sent) << c.name;
    // The lists hold shared pointers, so an edit made in place would show up here in `current`.
    EXPECT_EQ(handlesOf(current), QStringList({"youtube=old", "facebook=fb", "youtube=older", "instagramlink=insta"}))
        << c.name << ": the session's own records wait for the service";
  }
  // With no entry to edit, one is added for each handle, YouTube first.
  const Services added = rules::servicesForSave({}, prefix + "anna", "anna.ig");
  EXPECT_EQ(handlesOf(added), QStringList({"youtube=anna", "instagramlink=anna.ig"}));
  EXPECT_TRUE(added[0]->id.isNull()) << "a new entry has no id";
}

TEST_F(SBProfileEditRulesTest, InstrumentsAreSentInTheTablesOrderAndUnknownOnesDropped) {
  // Kazoo is not in the table, so four names give three entries. Turntable comes in first but goes
  // out last, since the table decides the order.
  const auto selection = rules::selectionOf({"Turntable", "Kazoo", "Guitar", "Singer"});
  EXPECT_EQ(selection.keys().size(), 3);
  EXPECT_EQ(selection.value("Turntable"), 13);
  EXPECT_EQ(rules::instrumentsForSave(selection, false), QStringList({"Singer", "Guitar", "Turntable"}));
  // With nothing selected the flag decides: false sends an empty list, true sends Singer.
  EXPECT_EQ(rules::instrumentsForSave({}, false), QStringList());
  EXPECT_EQ(rules::instrumentsForSave({}, true), QStringList({"Singer"}));
}

TEST_F(SBProfileEditRulesTest, APictureIsScaledToFitAndAPictureThatCannotBeLeavesTheFileAlone) {
  struct Case {
    QSizeF picture;
    double scale;
  };
  // The smaller of the two side ratios wins, so that the whole picture fits. For 400 × 100 in 200
  // × 200 that is min(0.5, 2) = 0.5; for 50 × 40 it is min(4, 5) = 4, so small pictures are
  // enlarged.
  for (const Case& c : std::vector<Case>{{{400, 100}, 0.5}, {{100, 400}, 0.5}, {{50, 40}, 4}, {{300, 300}, 2.0 / 3}}) {
    EXPECT_DOUBLE_EQ(SBProfilePicture::fittingScale(c.picture, {200, 200}), c.scale);
  }
  QImage wide(400, 100, QImage::Format_RGB32);
  wide.fill(Qt::red);
  const auto scaled = SBProfilePicture::scaledToFit(platform::image::Image(wide));
  EXPECT_EQ(scaled.bitmap().size(), QSize(200, 50));
  const QUrl written = SBProfilePicture::write(scaled);
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(QFileInfo(written.toLocalFile()).fileName(), "SonbrixProfileImage.png");
  EXPECT_EQ(QFileInfo(written.toLocalFile()).dir().path(), platform::foundation::StandardPaths::documents());

  EXPECT_TRUE(SBProfilePicture::scaledToFit(platform::image::Image()).isNull());
  EXPECT_TRUE(SBProfilePicture::write(platform::image::Image()).isEmpty()) << "nothing to upload";
  // The first file is read back from disk, as a failed write must not empty or replace the picture
  // already there.
  EXPECT_EQ(QImage(written.toLocalFile()).size(), QSize(200, 50)) << "the earlier file was not replaced";
}

}  // namespace
