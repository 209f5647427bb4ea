// The project editor's working copy and the new-project form: validation order and limits, the change
// check, the bodies sent, and the server's answer taken without losing what was typed meanwhile.
#include "library/ProjectDraft.h"
#include "library/ProjectCreateDraft.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Two code units but one character, so 120 of these fill the name's limit exactly, while a check
// by QString::size would see 240.
const QString kAccentedE = QStringLiteral("e\u0301");
const QString kFamilyEmoji = QStringLiteral("\U0001F469\u200D\U0001F467\u200D\U0001F466");

// The accents are precomposed on purpose, so that the tests can compare them with a decomposed
// spelling. Instructions, notes, colour and model are left unset to stand for fields the server
// does not send.
Project alpha() {
    Project project;
    project.id = QStringLiteral("proj_alpha");
    project.name = QStringLiteral("Alpha");
    project.description = QStringLiteral("\u00C9t\u00E9");
    return project;
}

// The expected texts list their keys in alphabetical order, not in the order of the draft's
// fields, so the comparisons rely on the encoder writing them that way.
QString encoded(const JSONValue::Object& body) {
    return QString::fromUtf8(JSONValue(body).encodedData().value());
}

// The name ends up in the generated test's name, so it must be unique and made of letters, digits
// and underscores.
struct ValidationCase {
    const char* name;
    ProjectDraft draft;
    std::optional<QString> message;
};

class ProjectValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ProjectValidationTest, GivesTheFirstBrokenRule) {
    EXPECT_EQ(GetParam().draft.validationError(), GetParam().message);
}

// The values are given by position, starting with name, description, instructions and notes. Those
// four are all QString, so changing their order in the struct would still compile and quietly fill
// the wrong fields.
ProjectDraft namedProject(const QString& name) {
    return ProjectDraft{name, {}, {}, {}, {}, {}};
}

// The pointer to member lets a row choose the field on trial. The name is filled with a valid text
// first, because a blank one would be reported before any other broken rule.
ProjectDraft with(QString ProjectDraft::*field, const QString& value) {
    ProjectDraft draft = namedProject(QStringLiteral("Nom"));
    draft.*field = value;
    return draft;
}

// The rows come in pairs around each limit: exactly at it there is no message, one character more
// gives the message. Only the name is trimmed before it is counted.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProjectValidationTest,
    ::testing::Values(
        ValidationCase{"blankName", namedProject(QStringLiteral(" \n ")),
                       QStringLiteral("Le nom est obligatoire.")},
        // The blank name wins over a description that is too long.
        ValidationCase{"blankBeforeLong",
                       ProjectDraft{QString(), QString(2001, QLatin1Char('d')), {}, {}, {}, {}},
                       QStringLiteral("Le nom est obligatoire.")},
        // 120 decomposed accents (240 code units) with spaces around: 120 characters once trimmed.
        ValidationCase{"name120",
                       namedProject(QStringLiteral("  ") + kAccentedE.repeated(120) + QStringLiteral("  ")),
                       std::nullopt},
        ValidationCase{"name121", namedProject(kFamilyEmoji.repeated(121)),
                       QStringLiteral("Nom : 120 caractères au maximum.")},
        ValidationCase{"description2000", with(&ProjectDraft::description, kFamilyEmoji.repeated(2000)),
                       std::nullopt},
        // Untrimmed: the trailing space is the 2001st character.
        ValidationCase{"description2001",
                       with(&ProjectDraft::description, QString(2000, QLatin1Char('d')) + QLatin1Char(' ')),
                       QStringLiteral("Description : 2000 caractères au maximum.")},
        ValidationCase{"instructions20000",
                       with(&ProjectDraft::instructions, QString(20000, QLatin1Char('i'))), std::nullopt},
        ValidationCase{"instructions20001",
                       with(&ProjectDraft::instructions, QString(20001, QLatin1Char('i'))),
                       QStringLiteral("Instructions : 20000 caractères au maximum.")},
        ValidationCase{"notes100000", with(&ProjectDraft::notes, QString(100000, QLatin1Char('n'))),
                       std::nullopt},
        ValidationCase{"notes100001", with(&ProjectDraft::notes, QString(100001, QLatin1Char('n'))),
                       QStringLiteral("Notes : 100000 caractères au maximum.")}),
    [](const ::testing::TestParamInfo<ValidationCase>& row) { return std::string(row.param.name); });

// A draft is dirty when saving it would matter under the text rules. Spaces around the name are
// ignored because they are trimmed on saving, but a space added to the description is a change.
TEST(ProjectDraftTest, IsDirtyFollowsTheTextRules) {
    struct Case {
        const char* name;
        std::function<void(ProjectDraft&)> edit;
        bool dirty;
    };
    // Empty notes equal the notes the project does not have, so typing and erasing leaves the
    // draft unchanged. The model is stricter: an empty string there differs from an absent value.
    const Case cases[] = {
        {"untouched", [](ProjectDraft&) {}, false},
        {"spaces around the name", [](ProjectDraft& d) { d.name = QStringLiteral("  Alpha  "); }, false},
        {"a space in the description", [](ProjectDraft& d) { d.description += QLatin1Char(' '); }, true},
        {"the same description decomposed",
         [](ProjectDraft& d) { d.description = QStringLiteral("E\u0301te\u0301"); }, false},
        {"notes typed then erased", [](ProjectDraft& d) { d.notes = QString(); }, false},
        {"a colour set", [](ProjectDraft& d) { d.color = QStringLiteral("#4fd1a5"); }, true},
        {"an empty model is not no model", [](ProjectDraft& d) { d.defaultModel = QString(); }, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Draft and comparison both start from a fresh project, so a row's edit is the only
        // possible difference.
        ProjectDraft draft = ProjectDraft::from(alpha());
        row.edit(draft);
        EXPECT_EQ(draft.isDirty(alpha()), row.dirty);
    }
    // Canonical equivalence: "é" precomposed in the server's name, decomposed in the field.
    Project these = alpha();
    these.name = QStringLiteral("Th\u00E8se");
    // The draft compared below has an empty description. Without this reset the project's own
    // description would make it dirty, whatever the spelling of the name.
    these.description.reset();
    EXPECT_FALSE(namedProject(QStringLiteral("The\u0300se")).isDirty(these));
}

// Blank and absent fields are written as null rather than left out, so the body names every field,
// the cleared ones included. The name is trimmed, while instructions that are not blank keep their
// spaces, as " a " shows.
TEST(ProjectDraftTest, TheSaveSendsAllSixMembersBlankOnesAsNull) {
    ProjectDraft draft{
        QStringLiteral("  Alpha  "), QStringLiteral(" \n "), QStringLiteral(" a "), QString(), {}, {}};
    EXPECT_EQ(encoded(draft.saveBody()),
              QStringLiteral(R"({"color":null,"defaultModel":null,"description":null,"instructions":" a ",)"
                             R"("name":"Alpha","notes":null})"));
    draft.defaultModel = QStringLiteral("gpt-4.1");
    // The capitals of the colour must come through unchanged.
    draft.color = QStringLiteral("#4FD1A5");
    EXPECT_EQ(encoded(draft.saveBody()),
              QStringLiteral(R"({"color":"#4FD1A5","defaultModel":"gpt-4.1","description":null,)"
                             R"("instructions":" a ","name":"Alpha","notes":null})"));
}

// Each field of the working copy is compared with the copy taken when the save was sent. An
// unchanged field takes the server's value, so " Alpha " becomes "Alpha", and one edited since
// then keeps what was typed.
TEST(ProjectDraftTest, TheAnswerReplacesOnlyFieldsUnchangedSinceTheSave) {
    ProjectDraft sent{
        QStringLiteral(" Alpha "), QStringLiteral(" "), QStringLiteral("Court"), QString(), {}, {}};
    ProjectDraft working = sent;
    working.instructions = QStringLiteral("Court, puis de longues instructions tapées pendant l'envoi");
    Project stored = alpha();
    stored.description.reset();
    stored.instructions = QStringLiteral("Court");
    // The second argument must be the draft as it was sent, not the current one. Passing the
    // current draft would make every field look unchanged and overwrite the instructions typed
    // meanwhile.
    working.applySaved(stored, sent);
    EXPECT_EQ(working.name, QStringLiteral("Alpha"));
    EXPECT_EQ(working.description, QString()); // the server's absent description
    EXPECT_EQ(working.instructions,
              QStringLiteral("Court, puis de longues instructions tapées pendant l'envoi"));
    // The kept instructions differ from the server's, so the draft still has something to save
    // after the answer has been taken.
    EXPECT_TRUE(working.isDirty(stored));
}

// Here blank and absent fields are left out of the body, unlike the save of an existing project,
// which sends them as null.
TEST(ProjectCreateDraftTest, CanCreateAndTheBodyLeaveBlankAndAbsentOut) {
    ProjectCreateDraft draft;
    EXPECT_FALSE(draft.canCreate());
    draft.name = QStringLiteral("   ");
    EXPECT_FALSE(draft.canCreate());
    // The text is 122 characters long but 120 once trimmed, so it is accepted. The 121 letters
    // that follow have nothing to trim and are refused.
    draft.name = QStringLiteral(" ") + QString(120, QLatin1Char('n')) + QStringLiteral(" ");
    EXPECT_TRUE(draft.canCreate());
    draft.name = QString(121, QLatin1Char('n'));
    EXPECT_FALSE(draft.canCreate());
    draft.name = QStringLiteral(" Thèse ");
    draft.description = QString(2000, QLatin1Char(' ')) + QLatin1Char(' ');
    EXPECT_FALSE(draft.canCreate()); // spaces count
    // A blank description within the limit does not prevent creation. It simply does not appear in
    // the body below.
    draft.description = QStringLiteral(" \n ");
    draft.instructions = QString(20001, QLatin1Char('i'));
    EXPECT_FALSE(draft.canCreate());
    // The instructions are trimmed at both ends for a new project, so the body holds "Sois bref."
    // without the spaces and the line break.
    draft.instructions = QStringLiteral("  Sois bref.\n");
    // The bodies are compared only for a draft that may be created, so the test stops here if the
    // checks refuse it.
    ASSERT_TRUE(draft.canCreate());

    // The colour was never set in this test, so the one expected here is the form's starting
    // value. It has to be reset below to show that an absent colour leaves no key behind.
    EXPECT_EQ(QString::fromUtf8(draft.newProject().requestBody().encodedData().value()),
              QStringLiteral(R"({"color":"#6d9cff","instructions":"Sois bref.","name":"Thèse"})"));
    draft.color.reset();
    draft.defaultModel = QStringLiteral("claude-sonnet-4");
    EXPECT_EQ(
        QString::fromUtf8(draft.newProject().requestBody().encodedData().value()),
        QStringLiteral(R"({"defaultModel":"claude-sonnet-4","instructions":"Sois bref.","name":"Thèse"})"));
}

} // namespace
