/*
 * Checks the rules of the sign-up, sign-in and password reset form as a plain object, with no
 * screen, session or provider. Edits go through change(), which returns false to refuse one, and
 * the stored values together with the mode then decide what submission() returns. The values
 * belong to the form and not to a mode, so switching modes keeps them. Ages are measured against a
 * date passed in, which keeps the results independent of the clock.
 */
#include "SonbrixKit/account/SBUserSignInForm.h"

#include <gtest/gtest.h>

namespace {

using Form = SBUserSignInForm;
using Mode = SBUserSignInForm::Mode;

TEST(SBUserSignInFormTest, EachModeShowsItsOwnRows) {
  struct Case {
    Mode mode;
    // One count per section, in the order of the column heads below. If SectionCount grows and a
    // list does not, the missing entries are filled with 0.
    std::array<int, Form::SectionCount> rows;
  };
  //                      bar mail pass name bday terms submit forgot back tos
  const Case cases[] = {{Mode::SignUp, {1, 1, 1, 1, 2, 1, 1, 0, 0, 1}},
                        {Mode::SignIn, {1, 1, 1, 0, 0, 0, 1, 1, 0, 1}},
                        {Mode::Reset, {0, 1, 0, 0, 0, 0, 1, 0, 1, 1}}};
  for (const Case& each : cases) {
    for (int section = 0; section < Form::SectionCount; ++section) {
      EXPECT_EQ(Form::rowsIn(each.mode, section), each.rows[section])
          << "mode " << int(each.mode) << " section " << section;
    }
  }
}

// The form judges an edit as a whole: a paste holding a hash is refused outright, not stripped of
// it, and the name stored before stays as it was.
TEST(SBUserSignInFormTest, TheUserNameRefusesAtSignsHashesAndA33rdCharacterWhole) {
  Form form;
  EXPECT_TRUE(form.change(Form::UsernameField, "anna", "anna"));
  EXPECT_FALSE(form.change(Form::UsernameField, "#", "anna#"));
  EXPECT_FALSE(form.change(Form::UsernameField, "@", "anna@"));
  EXPECT_FALSE(form.change(Form::UsernameField, "bob#jazz", "annabob#jazz")) << "a paste with a hash";
  EXPECT_EQ(form.username(), "anna");

  // 32 characters is the limit itself and is accepted; the next one is refused and the full name
  // is kept.
  const QString full(32, QLatin1Char('x'));
  EXPECT_TRUE(form.change(Form::UsernameField, full, full));
  EXPECT_FALSE(form.change(Form::UsernameField, "y", full + "y"));
  EXPECT_EQ(form.username(), full);

  // The e-mail and password take anything, the password unaffected by the e-mail.
  EXPECT_TRUE(form.change(Form::PasswordField, "p#@", "p#@"));
  EXPECT_TRUE(form.change(Form::EmailField, "a@b.com", "a@b.com"));
  EXPECT_EQ(form.password(), "p#@");
}

TEST(SBUserSignInFormTest, MistypedMailDomainsGetOneSuggestionKeepingTheLocalPart) {
  // Case is ignored in the domain, and only the domain is replaced: "GMIAL.com" becomes
  // "gmail.com" while "Anna.Lee" keeps its capitals. A domain of no known provider can still have
  // its ending mended, as in "example.con". Text without exactly one at sign gets no suggestion,
  // and neither does a correct address.
  const std::pair<const char*, const char*> cases[] = {
      {"Anna.Lee@GMIAL.com", "Anna.Lee@gmail.com"},
      {"anna@gmail.co.uk", "anna@gmail.com"},
      {"anna@com.gmail", "anna@gmail.com"},
      {"anna@icloud.co", "anna@icloud.com"},
      {"anna@yaho.com", "anna@yahoo.com"},
      {"anna@hotmsil.com", "anna@hotmail.com"},
      {"anna@iutlook.com", "anna@outlook.com"},
      {"anna@yandex.tu", "anna@yandex.ru"},
      {"anna@att.att.net", "anna@att.net"},
      {"anna@example.con", "anna@example.com"},
      {"anna@example.com", nullptr},
      {"anna.gmial.com", nullptr},
      {"anna@x@gmial.com", nullptr},
      {"", nullptr},
  };
  for (const auto& [typed, expected] : cases) {
    const auto suggestion = Form::checkEmailRegistration(typed);
    if (expected) {
      EXPECT_EQ(suggestion.value_or("<none>"), expected) << typed;
    } else {
      EXPECT_FALSE(suggestion) << typed;
    }
  }
}

TEST(SBUserSignInFormTest, ASuggestionIsOfferedOnceUntilTheAddressIsEmptied) {
  Form form;
  form.change(Form::EmailField, "", "anna@gmial.com");
  EXPECT_TRUE(form.suggestionAtEndOfEmailEditing());
  form.change(Form::EmailField, "", "anna@gmal.com");
  EXPECT_FALSE(form.suggestionAtEndOfEmailEditing()) << "a second typo on the same screen";

  form.clear(Form::EmailField);
  form.change(Form::EmailField, "", "anna@gmal.com");
  EXPECT_EQ(form.suggestionAtEndOfEmailEditing().value_or(""), "anna@gmail.com");
}

TEST(SBUserSignInFormTest, ABirthdayMustLieSixteenWholeYearsBack) {
  // From this date the limit is 15 December 2010. 15 January 2011 and 16 December 2010 are
  // refused, and the 15th itself is accepted.
  const QDate today(2026, 12, 15);
  Form form;
  EXPECT_FALSE(form.pickBirthday(today.addYears(-16).addMonths(1), today)) << "15 years 11 months";
  EXPECT_FALSE(form.birthday());
  EXPECT_FALSE(form.pickBirthday(today.addYears(-16).addDays(1), today)) << "one day short";
  EXPECT_TRUE(form.pickBirthday(today.addYears(-16), today));
  EXPECT_EQ(form.birthday(), today.addYears(-16));

  EXPECT_FALSE(form.pickBirthday(today.addYears(-1), today)) << "the picker's starting date";
  EXPECT_FALSE(form.birthday()) << "a refused date clears the earlier one";

  // Born on 29 February: sixteen on 1 March of a common year.
  EXPECT_EQ(Form::wholeYearsBetween(QDate(2008, 2, 29), QDate(2024, 2, 28)), 15);
  // 2024 has a 29 February, so the sixteenth year is complete on that day and not a day earlier.
  EXPECT_EQ(Form::wholeYearsBetween(QDate(2008, 2, 29), QDate(2024, 2, 29)), 16);
}

TEST(SBUserSignInFormTest, TypedValuesSurviveModeChangesAndDecideTheSubmission) {
  const QDate today(2026, 12, 15);
  Form form;
  EXPECT_EQ(form.submission(), Form::Submission::None);
  // What is stored is the third argument, the whole text after the edit; the replacement in the
  // second can be empty here.
  form.change(Form::EmailField, "", "anna@example.com");
  form.change(Form::PasswordField, "", "secret");
  form.change(Form::UsernameField, "", "anna");
  // Sign-up asks in stages: None while a value is missing, AskToAgree once only the terms are
  // open, then Register.
  EXPECT_EQ(form.submission(), Form::Submission::None) << "no birthday";
  form.pickBirthday(QDate(1990, 1, 1), today);
  EXPECT_EQ(form.submission(), Form::Submission::AskToAgree);
  form.setDidAgreeToTerms(true);
  EXPECT_EQ(form.submission(), Form::Submission::Register);

  EXPECT_TRUE(form.setMode(Mode::SignIn));
  // The result tells whether the mode changed, so setting the current mode again gives false.
  EXPECT_FALSE(form.setMode(Mode::SignIn));
  EXPECT_EQ(form.submission(), Form::Submission::SignIn);
  EXPECT_EQ(form.submitTitle(), "Sign In");
  form.setMode(Mode::SignUp);
  EXPECT_EQ(form.email(), "anna@example.com");
  EXPECT_EQ(form.password(), "secret");
  EXPECT_EQ(form.username(), "anna");
  EXPECT_EQ(form.birthday(), QDate(1990, 1, 1));
  EXPECT_TRUE(form.didAgreeToTerms());

  form.setMode(Mode::Reset);
  form.clear(Form::EmailField);
  EXPECT_EQ(form.submission(), Form::Submission::Reset) << "even with an empty address";
  EXPECT_EQ(form.submitTitle(), "Send");
}

}  // namespace
