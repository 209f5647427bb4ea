// Large and hostile files in the preview window: nothing is read whole or decoded on the main thread.
// A long text shows its beginning with an « aperçu tronqué » line, a picture too large to decode is
// refused before any decoding, and « Enregistrer sous… » copies the whole file.
#include "AttachmentFixture.h"

#include "chat/AttachmentPreview.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

class PreviewBoundsTest : public AttachmentFixture {
protected:
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                dialog->reject();
            }
        }
        AttachmentFixture::TearDown();
    }

    // Puts `bytes` in the attachment folder as the kept copy of `id`: no download needed.
    void keep(const QString& id, const QByteArray& bytes) {
        QFile file(QDir(files().directory()).filePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    AttachmentPreview* preview(const QString& id, const QString& name) {
        QPointer<AttachmentPreview> window;
        AttachmentPreview::open(
            files(), id, name, host.get(), [](const QString&) {},
            [&](AttachmentPreview* opened) { window = opened; });
        EXPECT_TRUE(waitFor([&] { return window && !window->isLoading(); }));
        return window;
    }
};

TEST_F(PreviewBoundsTest, ALongTextShowsItsBeginningAndSaysSo) {
    // 4 MB of lines with accents, so that the cut could fall inside a character.
    QByteArray big;
    for (int row = 0; big.size() < 4'000'000; ++row) {
        big += "ligne " + QByteArray::number(row) + ",élève,café,\xE2\x82\xAC\n";
    }
    keep(u"doc_big"_s, big);
    AttachmentPreview* window = preview(u"doc_big"_s, u"grand.csv"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), AttachmentPreview::Kind::text);
    auto* text = qobject_cast<QPlainTextEdit*>(window->body());
    ASSERT_NE(text, nullptr);
    const QByteArray shown = text->toPlainText().toUtf8();
    EXPECT_LE(shown.size(), AttachmentPreview::textPreviewBytes);
    EXPECT_GT(shown.size(), AttachmentPreview::textPreviewBytes - 100);
    EXPECT_TRUE(big.startsWith(shown));
    EXPECT_FALSE(shown.contains("\xEF\xBF\xBD")) << "no character cut in halves";
    ASSERT_TRUE(window->truncationNotice()->isVisibleTo(window));
    EXPECT_TRUE(window->truncationNotice()->text().startsWith(u"Aperçu tronqué"_s));
    window->close();

    // A short text shows whole, without the line.
    keep(u"doc_small"_s, "a,b\n1,2\n");
    window = preview(u"doc_small"_s, u"petit.csv"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(window->body())->toPlainText(), u"a,b\n1,2\n"_s);
    EXPECT_FALSE(window->truncationNotice()->isVisibleTo(window));
    window->close();
}

// Saving copies the whole file, not the part shown.
TEST_F(PreviewBoundsTest, SavingALongTextWritesTheWholeFile) {
    const QByteArray big(3 * 1024 * 1024, 'x');
    keep(u"doc_big"_s, big);
    AttachmentPreview* window = preview(u"doc_big"_s, u"grand.txt"_s);
    ASSERT_NE(window, nullptr);
    window->saveButton()->click();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(widget); found != nullptr && found->isVisible()) {
                dialog = found;
            }
        }
        return dialog != nullptr;
    }));
    const QString target = folder.filePath(u"copie.txt"_s);
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(waitFor([&] { return QFileInfo(target).size() == big.size(); }));
    window->close();
}

// Pictures are decoded on a worker, at most maxShownSide on their longest side; one of more pixels
// than the cap is refused without being decoded (a one-byte-per-pixel picture of 65 megapixels,
// which Qt alone would decode whole).
TEST_F(PreviewBoundsTest, PicturesAreDecodedWithinTheirCap) {
    QImage huge(8125, 8000, QImage::Format_Grayscale8);
    huge.fill(0x80);
    keep(u"img_huge"_s, pngBytes(huge));
    huge = QImage();
    AttachmentPreview* window = preview(u"img_huge"_s, u"immense.png"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), AttachmentPreview::Kind::other);
    window->close();

    QImage tall(300, 5000, QImage::Format_RGB32);
    tall.fill(Qt::darkCyan);
    keep(u"img_tall"_s, pngBytes(tall));
    std::optional<QImage> decoded;
    files().image(u"img_tall"_s, &context, [&](const QImage& image) { decoded = image; });
    ASSERT_TRUE(waitFor([&] { return decoded.has_value(); }));
    EXPECT_EQ(decoded->size(), QSize(300, 5000).scaled(AttachmentService::maxShownSide,
                                                       AttachmentService::maxShownSide, Qt::KeepAspectRatio));
}

} // namespace
} // namespace parlane::test
