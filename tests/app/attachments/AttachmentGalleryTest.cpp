// Screenshots of the artifact sheet by kind, the preview window and a message's attachments, written
// to the gallery folder to be looked at.
#include "AttachmentFixture.h"

#include "chat/ArtifactSheet.h"
#include "chat/AttachmentImage.h"
#include "chat/AttachmentPreview.h"
#include "chat/AttachmentStrip.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Renders each view once its content has settled, checks its layout and writes it as a PNG.
// Nothing is compared with a reference picture: a test fails on an unsound layout, an empty grab,
// a failed write or a load that does not end. save() grabs whatever is on screen, so the caller
// must wait for loading to finish before calling it.
class AttachmentGalleryTest : public AttachmentFixture {
protected:
    void save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        QTest::qWait(150);
        // EXPECT, so that a view with a bad layout is still written and can be looked at.
        EXPECT_TRUE(soundLayout(widget));
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        // The macro is joined to the literals around it, so it must itself expand to a string
        // literal.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/attachments-%1.png").arg(name);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_F(AttachmentGalleryTest, ArtifactSheets) {
    open();
    for (const char* id : {"art_svg", "art_json", "art_csv", "art_html", "art_latex_bare", "art_empty"}) {
        // The last three services are left empty: this test only loads and grabs, and presses no
        // button that would call them.
        ArtifactSheet::Services services{
            environment->api(), [](const QString&, bool) {}, files().copyFolder(), {}, {}, {}};
        QPointer<ArtifactSheet> sheet = ArtifactSheet::open(services, QString::fromLatin1(id), host.get());
        ASSERT_TRUE(waitFor([&] { return sheet->artifact() || sheet->error(); })) << id;
        // mid(4) drops the "art_" prefix: art_svg is written as attachments-sheet-svg.png.
        save(*sheet, u"sheet-"_s + QString::fromLatin1(id).mid(4));
        sheet->reject();
    }
}

TEST_F(AttachmentGalleryTest, PreviewAndStrip) {
    open();
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(70, 120, 190));
    // Written under its id in the service's own folder, where the picture is found without asking
    // the devserver.
    QFile kept(QDir(files().directory()).filePath(u"img_gallery"_s));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(pngBytes(picture));
    kept.close();

    QPointer<AttachmentPreview> preview;
    AttachmentPreview::open(files(), u"img_gallery"_s, u"paysage.png"_s, host.get(), {},
                            [&](AttachmentPreview* window) { preview = window; });
    ASSERT_TRUE(waitFor([&] { return preview && !preview->isLoading(); }));
    save(*preview, u"preview-image"_s);
    preview->close();

    QWidget page;
    page.resize(760, 260);
    auto* column = new QVBoxLayout(&page);
    // Covers full and sparse parts: a picture that exists, one that cannot be fetched, a file with
    // size and pages, and one with neither.
    column->addWidget(new AttachmentStrip(
        &files(),
        {MessagePart(MessagePart::Image{u"img_gallery"_s, u"image/png"_s, u"paysage.png"_s}),
         MessagePart(MessagePart::Image{u"img_missing"_s, u"image/png"_s, std::nullopt}),
         MessagePart(
             MessagePart::File{u"doc_1"_s, u"application/pdf"_s, u"Rapport annuel 2026.pdf"_s, 245'760, 12}),
         MessagePart(
             MessagePart::File{u"doc_2"_s, u"text/csv"_s, u"ventes.csv"_s, std::nullopt, std::nullopt})},
        {}, &page));
    column->addStretch(1);
    page.show();
    // Waits for loading to end, not for a picture: img_missing will not get one.
    ASSERT_TRUE(waitFor([&] {
        const auto images = page.findChildren<AttachmentImage*>();
        return std::all_of(images.begin(), images.end(),
                           [](AttachmentImage* image) { return !image->isLoading(); });
    }));
    save(page, u"strip"_s);
}

} // namespace
} // namespace parlane::test
