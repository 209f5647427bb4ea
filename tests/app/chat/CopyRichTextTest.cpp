// Copying an answer: plain text always, HTML with its formulas inlined as PNG data when the document
// converts, and never an image read from a file.
#include "chat/CopyRichText.h"
#include "rendering/MathRenderer.h"
#include "text/math/MathTypesetter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// The format carries only a name. The picture is looked up under that name later, so a test
// decides whether it resolves by registering a resource or leaving it out. A new cursor starts at
// position 0, and without the move to the end the image would land before the text.
void insertImage(QTextDocument& document, const QString& name) {
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextImageFormat format;
    format.setName(name);
    cursor.insertImage(format);
}

} // namespace

TEST(CopyRichText, WritesPlainTextAndHTMLWithFormulasAsPNGData) {
    if (!MathTypesetter().isAvailable()) {
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
    }
    const std::optional<RenderedMath> math = MathRenderer::rendered(QStringLiteral("x^2"), false, 14);
    ASSERT_TRUE(math.has_value());
    QTextDocument document;
    document.setPlainText(QStringLiteral("Le carré <de> "));
    // The resource URL has to match the name given to the inserted image, since that match is what
    // ties the bitmap to its place in the text.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("math:1")), math->image);
    insertImage(document, QStringLiteral("math:1"));

    // The plain text holds the TeX source where the document holds a picture, so the checks below
    // can tell which argument each clipboard format came from.
    copyRichText(QStringLiteral("Le carré <de> $x^2$"), document);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Le carré <de> $x^2$"));
    ASSERT_TRUE(data->hasHtml());
    const QString html = data->html();
    // The angle brackets are ordinary text in the document, so they come out escaped in the HTML,
    // while the plain text above keeps them raw.
    EXPECT_TRUE(html.contains(QStringLiteral("Le carré &lt;de&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("math:1")));
    // Sized in points, not in the bitmap's pixels.
    EXPECT_TRUE(html.contains(QStringLiteral("width=\"%1\"").arg(math->size.width()))) << html.toStdString();
    // The caller's document is left as it was.
    EXPECT_EQ(document.toHtml().count(QStringLiteral("math:1")), 1);
}

TEST(CopyRichText, DocumentThatDoesNotConvertLeavesThePlainTextAlone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("secret.png"));
    QImage secret(4, 4, QImage::Format_ARGB32);
    secret.fill(Qt::red);
    // The file has to exist and be a readable PNG. Otherwise the first two rows would pass merely
    // because there was nothing to load.
    ASSERT_TRUE(secret.save(path));
    struct Row {
        const char* name;
        QString image;
    };
    // An image that is not the document's own resource is never loaded, from a file or elsewhere.
    const Row rows[] = {
        {"file URL", QUrl::fromLocalFile(path).toString()},
        {"bare path", path},
        {"missing resource", QStringLiteral("math:absent")},
    };
    for (const Row& row : rows) {
        // Each row starts from a different clipboard text, so the "texte" found afterwards comes
        // from this row's copy and not from the one before.
        QApplication::clipboard()->setText(QStringLiteral("avant"));
        QTextDocument document;
        document.setPlainText(QStringLiteral("texte "));
        insertImage(document, row.image);
        // One image that cannot be resolved gives up the whole conversion; no HTML with a gap in
        // it is returned.
        EXPECT_FALSE(richTextHTML(document).has_value()) << row.name;
        copyRichText(QStringLiteral("texte"), document);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), QStringLiteral("texte")) << row.name;
        EXPECT_FALSE(data->hasHtml()) << row.name;
    }
}
