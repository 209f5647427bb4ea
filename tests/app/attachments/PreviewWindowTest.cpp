// The preview window closes on Escape whatever it shows (a picture, a PDF, a text holding the
// keyboard, a file it cannot show), as a sheet does; other keys leave it open.
#include "AttachmentFixture.h"

#include "chat/AttachmentPreview.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

using PreviewWindowTest = AttachmentFixture;

TEST_F(PreviewWindowTest, EscapeClosesItWhateverItShows) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString pdf = folder.filePath(u"page.pdf"_s);
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(200, 200, u"Bonjour"_s);
    }
    struct Shown {
        QString name;
        QString path;
        AttachmentPreview::Kind kind;
    };
    const Shown shown[] = {
        {u"photo.png"_s, localFile(u"photo.png"_s, pngBytes(picture)).toLocalFile(),
         AttachmentPreview::Kind::image},
        {u"page.pdf"_s, pdf, AttachmentPreview::Kind::pdf},
        {u"notes.txt"_s, localFile(u"notes.txt"_s, "une ligne\n").toLocalFile(),
         AttachmentPreview::Kind::text},
        {u"archive.bin"_s, localFile(u"archive.bin"_s, QByteArray("\x00\x01\x02", 3)).toLocalFile(),
         AttachmentPreview::Kind::other},
    };
    for (const Shown& file : shown) {
        SCOPED_TRACE(file.name.toStdString());
        QPointer<AttachmentPreview> window =
            AttachmentPreview::openFile(file.path, file.name, host.get(), {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitFor([&] { return !window->isLoading(); }));
        EXPECT_EQ(window->kind(), file.kind);
        // The keys go where the person would have them: in the text, else in the window.
        QWidget* keys = window.data();
        if (file.kind == AttachmentPreview::Kind::text) {
            keys = window->body();
            keys->setFocus();
        }
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Escape, Qt::ShiftModifier);
        runQueued();
        ASSERT_FALSE(window.isNull()) << "only Escape closes it";
        EXPECT_TRUE(window->isVisible());
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << "closed, it deletes itself";
    }
}

} // namespace
} // namespace parlane::test
