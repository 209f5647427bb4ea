// Pictures and local copies of attachments, their folders, and the views that show them.
#include "AttachmentFixture.h"

#include "Fault.h"
#include "areas/AttachmentsArea.h"
#include "chat/AttachmentImage.h"
#include "chat/AttachmentPreview.h"
#include "chat/AttachmentStrip.h"
#include "chat/FileCard.h"
#include "chat/RowInput.h"
#include "chat/UserMessageView.h"
#include "design/PlainText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Asks the attachment service for pictures and local copies, then drives the views built on it.
// The helpers turn the service's callbacks into return values by waiting for them, and the count
// of devserver requests tells an answer kept locally from one that was fetched. Several tests
// first write bytes under an attachment's id in files().directory(), which the service takes for a
// copy it kept earlier. The later tests go through the picture view, the strip and the preview
// window, up to a file sent in a real conversation.
class AttachmentServiceTest : public AttachmentFixture {
protected:
    // Waits for the picture of `id`.
    QImage image(const QString& id) {
        // The optional tells "no answer yet" from a failure, which is answered with a null image.
        std::optional<QImage> result;
        files().image(id, &context, [&](const QImage& loaded) { result = loaded; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(QImage());
    }
    Result<QString, APIError> localCopy(const QString& id, const QString& name) {
        std::optional<Result<QString, APIError>> result;
        files().localFile(id, name, &context,
                          [&](Result<QString, APIError> path) { result = std::move(path); });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        // Reached without a result only when the wait ran out; the caller then sees an error
        // instead of an empty optional being read.
        return result.value_or(APIError::cancelled());
    }
    // Counts exact paths, so requests for other ids do not mix in.
    int downloads(const std::string& id) { return requestCount("GET", "/api/attachments/" + id); }
};

TEST_F(AttachmentServiceTest, PicturesComeFromMemoryThenTheFolderThenTheServer) {
    const QImage first = image(u"img_png"_s);
    EXPECT_EQ(first.size(), QSize(8, 6));
    EXPECT_TRUE(files().hasImage(u"img_png"_s));
    EXPECT_TRUE(QFileInfo::exists(QDir(files().directory()).filePath(u"img_png"_s)));
    EXPECT_EQ(image(u"img_png"_s), first);
    // One download for two calls: the second was answered without the server.
    EXPECT_EQ(downloads("img_png"), 1);

    // No picture: nothing kept in memory, and the next look asks again.
    for (const char* id : {"img_missing", "img_truncated", "img_fake"}) {
        EXPECT_TRUE(image(QString::fromLatin1(id)).isNull()) << id;
        EXPECT_FALSE(files().hasImage(QString::fromLatin1(id))) << id;
    }
    EXPECT_TRUE(image(u"img_missing"_s).isNull());
    // One request from the loop and one from the line above: a failure is not remembered.
    EXPECT_EQ(downloads("img_missing"), 2);
}

TEST_F(AttachmentServiceTest, ADamagedKeptCopyIsFetchedOnceMore) {
    // It used to fail on every look until the cache was cleared.
    QFile kept(QDir(files().directory()).filePath(u"img_png"_s));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("abîmé");
    kept.close();
    // The planted bytes are no picture, so the service must set them aside and fetch the
    // attachment instead of answering with a failure.
    EXPECT_EQ(image(u"img_png"_s).size(), QSize(8, 6));
    EXPECT_EQ(downloads("img_png"), 1);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The fetched bytes replaced the damaged ones, so the next look can use the folder again.
    EXPECT_EQ(kept.readAll(), QByteArray::fromStdString(devserver::AttachmentsArea::png()));

    // A file that is no picture on the server too is fetched once, not in a loop.
    QFile fake(QDir(files().directory()).filePath(u"img_fake"_s));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("abîmé");
    fake.close();
    EXPECT_TRUE(image(u"img_fake"_s).isNull());
    // The server's bytes cannot be read as a picture either. The retry happens once: a second bad
    // result is final, or this would fetch without end.
    EXPECT_EQ(downloads("img_fake"), 1);
}

TEST_F(AttachmentServiceTest, IdsThatAreNoPlainNamesReachNoFile) {
    // "x/../../.config/autostart" used to become a path outside the folder.
    for (const QString& id : {u"a/b"_s, u".."_s, u"x/../../.config/autostart"_s, u""_s, QString(65, u'a')}) {
        // The ids cover a separator, the parent folder, a climbing path, the empty id, and 65
        // plain letters, where only the length can be the reason for the refusal.
        EXPECT_TRUE(image(id).isNull()) << id.toStdString();
        const auto copy = localCopy(id, u"f.txt"_s);
        EXPECT_FALSE(copy.ok()) << id.toStdString();
    }
    // The refusal comes before the network: not one request left for any of these ids.
    EXPECT_TRUE(server.state().requests().empty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u".config"_s)));
}

TEST_F(AttachmentServiceTest, LocalCopiesStayInThePrivateFolderUntilSignOut) {
    // The name asks for a file two folders up; only its last component may be kept.
    const auto copy = localCopy(u"doc_1"_s, u"../../rapport final.pdf"_s);
    ASSERT_TRUE(copy.ok()) << copy.error().message.toStdString();
    const QFileInfo info(copy.value());
    EXPECT_EQ(info.fileName(), u"rapport final.pdf"_s);
    // The slash at the end matters: without it a sibling folder whose name merely begins the same
    // way would pass.
    EXPECT_TRUE(
        info.absoluteFilePath().startsWith(QFileInfo(files().copyFolder()).canonicalFilePath() + u'/'));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(copy.value()).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner alone, and 0700 below adds the right to enter the folder.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(files().copyFolder()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    const auto missing = localCopy(u"img_missing"_s, u"x.png"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, u"Pièce jointe introuvable."_s);

    // Puts a picture in memory and in the folder, so that signing out has both to clear. The
    // picture itself is not needed.
    image(u"img_png"_s);
    environment->handleSignOut();
    EXPECT_FALSE(QFileInfo::exists(copy.value()));
    EXPECT_FALSE(files().hasImage(u"img_png"_s));
    EXPECT_TRUE(QDir(files().directory()).isEmpty());
    // The folder is emptied but not removed.
    EXPECT_TRUE(QFileInfo(files().directory()).isDir());
}

TEST_F(AttachmentServiceTest, APictureViewShowsOnlyItsCurrentAttachment) {
    AttachmentImage view(&files(), u"img_png"_s, u"photo"_s, 220);
    // Loading starts in the constructor, without the view being shown.
    EXPECT_TRUE(view.isLoading());
    EXPECT_EQ(view.sizeHint(), AttachmentImage::placeholderSize);
    ASSERT_TRUE(waitFor([&] { return view.hasImage(); }));
    EXPECT_EQ(view.accessibleName(), u"Image : photo"_s);

    // Reused for another attachment, the old picture goes at once; the slow answer for an id the view
    // no longer shows is dropped.
    server.state().script("/api/attachments/doc_slow", devserver::Fault::delay(400));
    // The scripted delay of 400 ms keeps this answer pending, so the loading state can be seen and
    // the id changed before it arrives.
    view.setAttachment(u"doc_slow"_s, u"autre"_s);
    EXPECT_FALSE(view.hasImage());
    EXPECT_TRUE(view.isLoading());
    view.setAttachment(u"img_missing"_s, u"absente"_s);
    ASSERT_TRUE(waitFor([&] { return view.failed(); }));
    // The slow answer is over for the client too: dropped, or come and set aside.
    ASSERT_TRUE(recording.waitOver("/api/attachments/doc_slow"));
    // Checked again after the slow request is over: its answer must not replace the state of
    // img_missing.
    EXPECT_TRUE(view.failed());
    EXPECT_EQ(view.sizeHint(), AttachmentImage::placeholderSize);

    // A large picture fits its square, proportions kept.
    const QByteArray wide = pngBytes(QImage(1000, 500, QImage::Format_RGB32));
    QFile kept(QDir(files().directory()).filePath(u"img_wide"_s));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(wide);
    kept.close();
    view.setAttachment(u"img_wide"_s, u"large"_s);
    ASSERT_TRUE(waitFor([&] { return view.hasImage(); }));
    // The longer side is brought to the 220 given to the view: 1000 x 500 scaled by 220/1000 is
    // 220 x 110.
    EXPECT_EQ(view.sizeHint(), QSize(220, 110));
}

TEST_F(AttachmentServiceTest, TheStripShowsPicturesAndFilesAndOpensThem) {
    struct Detail {
        std::optional<qint64> size;
        std::optional<qint64> pages;
        const char* text;
    };
    // A missing part takes its separator with it: 2048 bytes and 3 pages give "2 Ko · 3 p.", pages
    // alone "3 p.", and neither gives an empty line.
    for (const Detail& d : {Detail{2048, 3, "2 Ko · 3 p."}, Detail{std::nullopt, 3, "3 p."},
                            Detail{std::nullopt, std::nullopt, ""}, Detail{2048, std::nullopt, "2 Ko"}}) {
        EXPECT_EQ(AttachmentStrip::detailLine(d.size, d.pages), QString::fromUtf8(d.text));
    }

    MessagePart::File pdf{u"doc_1"_s, u"application/pdf"_s, u"Rapport.PDF"_s, 2048, 3};
    const QList<MessagePart> parts = {
        MessagePart(MessagePart::Text{u"texte"_s}),
        MessagePart(MessagePart::Image{u"img_png"_s, u"image/png"_s, std::nullopt}),
        MessagePart(MessagePart::GeneratedImage{u"img_png"_s, u"un chat"_s, u"m"_s}), MessagePart(pdf)};
    QList<std::pair<QString, QString>> opened;
    AttachmentStrip strip(&files(), parts, [&](const QString& id, const QString& name) {
        opened.append({id, name});
    });
    const auto images = strip.findChildren<AttachmentImage*>();
    const auto cards = strip.findChildren<FileCard*>();
    // Of the four parts, the image and the generated image become pictures and the PDF a card; the
    // text part adds nothing to the strip.
    ASSERT_EQ(images.size(), 2);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(images[0]->accessibleName(), u"Image : image"_s);
    EXPECT_EQ(images[1]->toolTip(), PlainText::toolTip(u"un chat"_s));
    EXPECT_EQ(cards[0]->toolTip(), PlainText::toolTip(u"Ouvrir Rapport.PDF"_s));
    EXPECT_EQ(cards[0]->accessibleName(), u"Pièce jointe Rapport.PDF"_s);
    images[0]->click();
    images[1]->click();
    cards[0]->click();
    // Parts without a file name are given one to open under: image.png for a picture,
    // image-generee.png for a generated one. The card passes its own name on, capitals included.
    EXPECT_EQ(opened, (QList<std::pair<QString, QString>>{{u"img_png"_s, u"image.png"_s},
                                                          {u"img_png"_s, u"image-generee.png"_s},
                                                          {u"doc_1"_s, u"Rapport.PDF"_s}}));
}

TEST_F(AttachmentServiceTest, ThePreviewWindowShowsEachKindInTheApp) {
    struct Case {
        const char* id;
        const char* name;
        AttachmentPreview::Kind kind;
    };
    // The last case has bytes the app cannot show: it still opens a window, of kind other, and can
    // still be saved.
    const Case cases[] = {
        {"img_png", "photo.png", AttachmentPreview::Kind::image},
        {"doc_1", "rapport.pdf", AttachmentPreview::Kind::pdf},
        {"img_fake", "donnees.bin", AttachmentPreview::Kind::other},
    };
    QStringList errors;
    for (const Case& c : cases) {
        // A QPointer, since it turns null by itself if the window is deleted.
        QPointer<AttachmentPreview> preview;
        AttachmentPreview::open(
            files(), QString::fromLatin1(c.id), QString::fromLatin1(c.name), host.get(),
            [&](const QString& message) { errors.append(message); },
            [&](AttachmentPreview* window) { preview = window; });
        ASSERT_TRUE(waitFor([&] { return preview && !preview->isLoading(); })) << c.id;
        EXPECT_EQ(preview->kind(), c.kind) << c.id;
        EXPECT_TRUE(preview->saveButton()->isEnabled()) << c.id;
        preview->close();
    }
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(AttachmentPreview::kindFor(u"notes.md"_s, "# Titre"), AttachmentPreview::Kind::text);
    // The name alone does not decide: the bytes FF FE are not valid UTF-8, so a .md file holding
    // them is not shown as text.
    EXPECT_EQ(AttachmentPreview::kindFor(u"notes.md"_s, "\xff\xfe"), AttachmentPreview::Kind::other);
}

// A file that cannot be fetched opens no window: its message is the only trace.
TEST_F(AttachmentServiceTest, AFailedFetchOpensNoPreviewWindow) {
    // Visibility is tested as well as the type, because a window closed by an earlier step may
    // stay among the top-level widgets until it is deleted.
    const auto shownPreviews = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(), [](QWidget* window) {
            return qobject_cast<AttachmentPreview*>(window) != nullptr && window->isVisible();
        });
    };
    QStringList errors;
    bool opened = false;
    AttachmentPreview::open(
        files(), u"img_missing"_s, u"x.png"_s, host.get(),
        [&](const QString& message) { errors.append(message); }, [&](AttachmentPreview*) { opened = true; });
    // The error is what ends the wait; only after it does the absence of a window mean anything.
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{u"Pièce jointe introuvable."_s});
    EXPECT_FALSE(opened);
    EXPECT_EQ(shownPreviews(), 0);

    // Through the environment: one error toast, no window.
    AttachmentPreview::open(*environment, u"img_missing"_s, u"x.png"_s, host.get());
    ASSERT_TRUE(waitFor([&] { return toasts.contains(u"Pièce jointe introuvable."_s); }));
    EXPECT_EQ(shownPreviews(), 0);
}

TEST_F(AttachmentServiceTest, AFileAttachedAndSentShowsInTheBubbleAndOpensInThePreview) {
    ChatViewModel& model = chat();
    model.addFiles({localFile(u"notes.txt"_s, "Première ligne\nDeuxième ligne")});
    // The file must be ready before send(), and the list is checked first because pending()[0]
    // needs an entry.
    ASSERT_TRUE(waitFor([&] { return !model.pending().isEmpty() && model.pending()[0].isReady(); }));
    model.send();
    ASSERT_TRUE(waitFor([&] { return model.phase() == GenerationPhase::Idle && model.conversationId(); }));
    // The conversation can also hold the reply, so the sent message is looked up by its role and
    // not by its position.
    const auto sent = std::find_if(model.messages().cbegin(), model.messages().cend(),
                                   [](const Message& message) { return message.role == MessageRole::User; });
    ASSERT_NE(sent, model.messages().cend());

    RowInput input;
    input.message = *sent;
    // Wires the card's click to the preview as the bubble's action. This overload hands no window
    // back here, which is why the test searches the top-level widgets below.
    input.actions.openAttachment = [&](const QString& id, const QString& name) {
        AttachmentPreview::open(*environment, id, name, host.get());
    };
    UserMessageView view(14);
    view.setInput(input);
    ASSERT_NE(view.attachments(), nullptr);
    const auto cards = view.attachments()->findChildren<FileCard*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->file().name, u"notes.txt"_s);
    cards[0]->click();
    QPointer<AttachmentPreview> preview;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<AttachmentPreview*>(window); shown && shown->isVisible()) {
                preview = shown;
            }
        }
        // Finding the window is not enough: its kind and body are read only once loading is over.
        return preview && !preview->isLoading();
    }));
    EXPECT_EQ(preview->kind(), AttachmentPreview::Kind::text);
    auto* text = qobject_cast<QPlainTextEdit*>(preview->body());
    ASSERT_NE(text, nullptr);
    // The accents and the line break must survive the whole way, from the local file through the
    // upload and back into the preview.
    EXPECT_EQ(text->toPlainText(), u"Première ligne\nDeuxième ligne"_s);
    preview->close();
}

} // namespace
} // namespace parlane::test
