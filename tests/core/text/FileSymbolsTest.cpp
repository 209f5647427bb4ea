// The symbols of files by extension and of artifacts by type.
#include "text/FileSymbols.h"

#include <QList>
#include <gtest/gtest.h>

using namespace parlane;

TEST(FileSymbols, AttachmentByLastExtensionInAnyCase) {
    struct Row {
        QString fileName;
        QString expected;
    };
    const QList<Row> rows = {
        {QStringLiteral("rapport.pdf"), QStringLiteral("doc.richtext")},
        {QStringLiteral("lettre.DOCX"), QStringLiteral("doc.text")},
        {QStringLiteral("budget.csv"), QStringLiteral("tablecells")},
        {QStringLiteral("x.JPG"), QStringLiteral("photo")},
        {QStringLiteral("photo.heic"), QStringLiteral("photo")},
        // A webm file counts as sound, not video.
        {QStringLiteral("clip.webm"), QStringLiteral("waveform")},
        {QStringLiteral("notes.md"), QStringLiteral("doc.plaintext")},
        // Judged by the last extension only.
        {QStringLiteral("a.tar.gz"), QStringLiteral("doc")},
        {QStringLiteral("noext"), QStringLiteral("doc")},
        {QStringLiteral("ends-with-dot."), QStringLiteral("doc")},
        // A dot in a folder name is not the file's extension.
        {QStringLiteral("dossier.pdf/lisezmoi"), QStringLiteral("doc")},
        {QString(), QStringLiteral("doc")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(attachmentSymbol(row.fileName), row.expected) << row.fileName.toStdString();
    }
}

TEST(FileSymbols, ArtifactByExactType) {
    struct Row {
        QString type;
        QString expected;
    };
    const QList<Row> rows = {
        {QStringLiteral("html"), QStringLiteral("safari")},
        {QStringLiteral("svg"), QStringLiteral("square.on.circle")},
        {QStringLiteral("react"), QStringLiteral("atom")},
        {QStringLiteral("mermaid"), QStringLiteral("point.3.connected.trianglepath.dotted")},
        {QStringLiteral("python"), QStringLiteral("terminal")},
        {QStringLiteral("markdown"), QStringLiteral("doc.richtext")},
        // Compared exactly: no case folding, no trimming.
        {QStringLiteral("HTML"), QStringLiteral("curlybraces")},
        {QStringLiteral(" html"), QStringLiteral("curlybraces")},
        {QString(), QStringLiteral("curlybraces")},
        {QStringLiteral("code"), QStringLiteral("curlybraces")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(artifactSymbol(row.type), row.expected) << row.type.toStdString();
    }
}
