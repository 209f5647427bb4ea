// The names an artifact is saved and opened under.
#include "text/ArtifactFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// Checks the file extension, the save name and the save type worked out from an artifact's type,
// language and title. Tables of cases drive the tests, and each artifact in them comes from one
// helper that leaves the language unset and the title "t" unless told otherwise. The title cases
// all use the python type, so the names expected there end in ".py".
Artifact artifact(const QString& type, std::optional<QString> language = std::nullopt,
                  const QString& title = u"t"_s) {
    Artifact value;
    value.type = type;
    value.language = std::move(language);
    value.title = title;
    return value;
}

TEST(ArtifactFilesTest, ExtensionsFollowTheExactType) {
    struct Case {
        Artifact artifact;
        const char* extension;
    };
    // Letter case counts for both type and language: "HTML" falls back to txt although "html" has
    // its own extension, and a react artifact is jsx only for the language "jsx", with "JSX" or no
    // language giving tsx.
    const Case cases[] = {
        {artifact(u"html"_s), "html"},           {artifact(u"svg"_s), "svg"},
        {artifact(u"mermaid"_s), "mmd"},         {artifact(u"react"_s, u"jsx"_s), "jsx"},
        {artifact(u"react"_s, u"JSX"_s), "tsx"}, {artifact(u"react"_s), "tsx"},
        {artifact(u"python"_s), "py"},           {artifact(u"typescript"_s), "ts"},
        {artifact(u"markdown"_s), "md"},         {artifact(u"HTML"_s), "txt"},
        {artifact(u"latex"_s), "txt"},           {artifact(u"json"_s), "txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(artifactFileExtension(c.artifact), QString::fromLatin1(c.extension))
            << c.artifact.type.toStdString();
    }
    // The web check takes the type alone and is just as strict about case, so "Html" is refused.
    EXPECT_TRUE(isWebArtifact(u"mermaid"_s));
    EXPECT_FALSE(isWebArtifact(u"python"_s));
    EXPECT_FALSE(isWebArtifact(u"Html"_s));
}

TEST(ArtifactFilesTest, TitlesNeverNameAHiddenFileOrAnotherFolder) {
    struct Case {
        QString title;
        const char* saved;
    };
    // Slashes, tabs and line breaks turn into single spaces, and leading dots go: "../a/b" becomes
    // "a b". A title with nothing left after that, or an empty one, is saved as "Artefact".
    const Case cases[] = {
        {u"tri_fusion"_s, "tri_fusion.py"},  {u"../a/b"_s, "a b.py"},
        {u".bashrc"_s, "bashrc.py"},         {u"Plan: Q3/Q4?"_s, "Plan Q3 Q4.py"},
        {u"a\tb\nc\u200Bd"_s, "a b c d.py"}, {u" . / .. "_s, "Artefact.py"},
        {QString(), "Artefact.py"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(artifactSaveName(artifact(u"python"_s, std::nullopt, c.title)), QString::fromUtf8(c.saved))
            << c.title.toStdString();
    }
    // 300 letters are cut to 100, and ".py" adds 3.
    EXPECT_EQ(artifactSaveName(artifact(u"python"_s, std::nullopt, QString(300, u'x'))).size(), 103);
    // The cut at 100 characters never splits one: an accent stays on its letter, an emoji whole.
    const QString letters(99, u'a');
    // 99 letters and the "é" make 100 characters, so "tude" is dropped.
    EXPECT_EQ(artifactSaveName(artifact(u"python"_s, std::nullopt, letters + u"étude"_s)),
              letters + u"é.py"_s);
    // The emoji is one character but two UTF-16 units, so the kept title is 101 units long: the
    // limit counts characters, not units.
    EXPECT_EQ(artifactSaveName(artifact(u"python"_s, std::nullopt, letters + u"😀 fin"_s)),
              letters + u"😀.py"_s);
}

TEST(ArtifactFilesTest, TheSaveTypeIsTheOneDeclaredForTheExtension) {
    struct Case {
        QString type;
        std::optional<QString> language;
        const char* saveType;
    };
    // A type with no extension of its own, such as latex, is saved as txt and so is plain text as
    // well.
    const Case cases[] = {
        {u"html"_s, std::nullopt, "text/html"},
        {u"svg"_s, std::nullopt, "image/svg+xml"},
        {u"markdown"_s, std::nullopt, "text/markdown"},
        {u"python"_s, std::nullopt, "text/x-python"},
        // Extensions the system declares nothing for are plain text.
        {u"mermaid"_s, std::nullopt, "text/plain"},
        {u"react"_s, u"jsx"_s, "text/plain"},
        {u"latex"_s, std::nullopt, "text/plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(artifactSaveType(artifact(c.type, c.language, u"t"_s)), QString::fromLatin1(c.saveType))
            << c.type.toStdString();
    }
}

} // namespace
} // namespace parlane
