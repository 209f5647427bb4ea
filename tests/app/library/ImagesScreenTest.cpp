// The images screen on real widgets against the devserver, the seconds counted in virtual time:
// generating, refusals, the description's limit, the gallery's records and actions.
#include "LibraryFixture.h"

#include "library/ImageCardDelegate.h"
#include "library/ImagesGallery.h"

#include "DevData.h"

#include "design/Banner.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "library/ImageThumbnails.h"
#include "library/ImagesForm.h"
#include "library/ImagesGallery.h"
#include "library/ImagesScreen.h"
#include "library/ImagesViewModel.h"
#include "support/LayoutCheck.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

using namespace parlane;
using namespace parlane::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Acts on the images screen's widgets (typing a description, picking options, clicking) and reads
// back the model, the gallery title, the recorded toasts and the requests the devserver received.
// A test that uses the screen calls `open` first: it creates the screen and waits for the
// gallery's first load, and until then the accessors have no widget to cast. Requests really
// travel to the devserver, so tests wait for them with `waitFor`, while the seconds the form shows
// move with the manual `clock`. An answer scripted for /api/images must be set before the request
// it is meant for, be it a load or a generation.
class ImagesScreenTest : public LibraryFixture {
protected:
    ImagesScreen& open(QSize size = {1000, 800}) {
        ImagesScreen& shown = show(new ImagesScreen(*environment), size);
        // This is EXPECT and not ASSERT because gtest's ASSERT macros need a function returning
        // void. After a failed wait the test therefore goes on with a screen that has not loaded.
        EXPECT_TRUE(waitFor([&] { return shown.model().loaded(); }));
        return shown;
    }
    // The cast is unchecked and dereferences the fixture's `screen`, which is null until `open`
    // has run.
    ImagesScreen& images() { return static_cast<ImagesScreen&>(*screen); }
    ImagesViewModel& model() { return images().model(); }
    ImagesForm& form() { return *images().form(); }
    void type(const QString& text) { form().promptField()->setPlainText(text); }
};

} // namespace

TEST_F(ImagesScreenTest, AGeneratedImageJoinsTheGalleryBeforeTheFormIsReady) {
    open();
    EXPECT_EQ(images().galleryTitle()->text(), u"Historique · 2"_s);
    EXPECT_EQ(form().sizePicker()->currentText(), u"1024 × 1024 (carré)"_s);
    EXPECT_EQ(form().qualityPicker()->currentKey(), u"medium"_s);
    EXPECT_FALSE(form().generateButton()->isEnabled());

    // The delay keeps the answer away while the busy form is examined. It is set after `open`, so
    // the generation meets it and not the gallery's first load.
    server.state().script("/api/images", devserver::Fault::delay(300));
    type(u"\n  Un phare à Percé\nau coucher du soleil  \n"_s);
    form().sizePicker()->setCurrentIndex(3);
    form().qualityPicker()->setCurrentKey(u"high"_s);
    form().generateButton()->click();
    // `click()` runs its handlers before it returns, so the busy state can be read without
    // waiting.
    EXPECT_TRUE(model().generating());
    EXPECT_EQ(form().generateButton()->text(), u"Génération…"_s);
    EXPECT_FALSE(form().promptField()->isEnabled());
    EXPECT_FALSE(form().qualityPicker()->isEnabled());
    EXPECT_TRUE(form().isTicking());
    EXPECT_EQ(form().progressText()->text(),
              u"Génération en cours… 0 s — cela peut prendre une minute ou plus."_s);
    // The counter shows whole elapsed seconds, rounded down: 999 ms is still 0 s, 1 ms more makes
    // 1 s, and 2 s more makes 3 s.
    clock.advance(999ms);
    EXPECT_TRUE(form().progressText()->text().contains(u"… 0 s"_s));
    clock.advance(1ms);
    EXPECT_TRUE(form().progressText()->text().contains(u"… 1 s"_s));
    clock.advance(2s);
    EXPECT_TRUE(form().progressText()->text().contains(u"… 3 s"_s));

    ASSERT_TRUE(waitFor([&] { return !model().generating(); }));
    // The image was in the gallery before the form came back.
    EXPECT_EQ(model().images().first().id, *model().lastId());
    EXPECT_EQ(images().galleryTitle()->text(), u"Historique · 3"_s);
    EXPECT_TRUE(toasts.contains(u"Image générée"_s));
    EXPECT_FALSE(form().isTicking());
    // `isVisibleTo` asks whether anything between the card and the form is hidden, so the result
    // does not depend on the form itself being on screen.
    EXPECT_TRUE(form().lastImageCard()->isVisibleTo(&form()));
    EXPECT_EQ(form().promptField()->toPlainText(), u"\n  Un phare à Percé\nau coucher du soleil  \n"_s);
    // The fixture cleared the request log before the screen existed, and this list takes in the
    // gallery's load as well as the generation. Index 0 is the load made by `open`, index 1 the
    // generation.
    const auto posts = server.state().requestsTo("/api/images");
    ASSERT_FALSE(posts.empty());
    // Ends trimmed, inner line break kept; "auto" sent as such.
    EXPECT_EQ(posts[1].body,
              R"({"prompt":"Un phare à Percé\nau coucher du soleil","quality":"high","size":"auto"})");
    // It is a file of the library too.
    EXPECT_EQ(model().images().first().model, u"gpt-image-1"_s);
    // Its card names the model as the catalogue does, not by its id.
    EXPECT_EQ(images().gallery()->cards()->modelLabel(u"gpt-image-1"_s), u"GPT Image 1"_s);
}

// The banner depends on the answer's "budget" code and not on one status: 402 and 409 both show
// it, while an error without the code, or a body that is not JSON, gives a toast alone. The toast
// repeats the server's own text whenever the answer could be read.
TEST_F(ImagesScreenTest, SpendingLimitRefusalsShowTheBanner) {
    open();
    const struct {
        const char* name;
        devserver::Fault fault;
        bool banner;
        QString toast;
    } cases[] = {
        {"402", devserver::Fault::json(R"({"error":"Budget quotidien atteint.","code":"budget"})", 402), true,
         u"Budget quotidien atteint."_s},
        {"409 with the budget code",
         devserver::Fault::json(R"({"error":"Plafond atteint.","code":"budget"})", 409), true,
         u"Plafond atteint."_s},
        {"only an error", devserver::Fault::json(R"({"error":"Modèle indisponible."})"), false,
         u"Modèle indisponible."_s},
        {"HTML", devserver::Fault::notJSON(), false, u"Réponse illisible du serveur."_s},
    };
    type(u"Un phare"_s);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        server.state().script("/api/images", row.fault);
        // This is checked straight after the click, before the answer can arrive. It tells most in
        // the second and third rows, which follow a row that left a banner.
        form().generateButton()->click();
        // A new generation clears the banner of the last one.
        EXPECT_EQ(form().banner(), nullptr);
        ASSERT_TRUE(waitFor([&] { return !model().generating(); }));
        EXPECT_EQ(toasts.last(), row.toast);
        // A mismatch has to end the test here, because the next lines call `text()` on the banner
        // and would dereference null.
        ASSERT_EQ(form().banner() != nullptr, row.banner);
        if (row.banner) {
            EXPECT_EQ(form().banner()->text(),
                      u"Limite de dépenses atteinte\u00A0: l'image n'a pas été générée. "_s + row.toast);
        }
        // The next row clicks without typing again, and `click()` does nothing on a disabled
        // button, so the form must be ready once more after a refusal.
        EXPECT_TRUE(form().generateButton()->isEnabled());
    }
    // The last row of the table left no banner, so a new refusal is needed before one can be
    // closed.
    server.state().script("/api/images",
                          devserver::Fault::json(R"({"error":"Budget.","code":"budget"})", 402));
    form().generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return form().banner() != nullptr; }));
    // Closing must also clear the model's flag, not just remove the widget, so that both agree
    // afterwards.
    form().banner()->closeButton()->click();
    EXPECT_FALSE(model().budgetError());
    EXPECT_EQ(form().banner(), nullptr);
}

TEST_F(ImagesScreenTest, TheDescriptionLimitCountsCharacters) {
    open();
    // A decomposed accented letter is one character.
    const QString letter = u"e\u0301"_s;
    type(u"  \n "_s);
    EXPECT_FALSE(form().generateButton()->isEnabled());
    // The shortcut is a second way to submit and must refuse a blank description just as the
    // disabled button does.
    QTest::keyClick(form().promptField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(model().generating());

    // The final line break would be character 4001. It does not count, since the ends are trimmed
    // first, so the text sits exactly on the limit and the button stays enabled.
    type(letter.repeated(4000) + u"\n"_s);
    EXPECT_TRUE(form().generateButton()->isEnabled());
    EXPECT_FALSE(form().counter()->isVisibleTo(&form()));
    type(letter.repeated(4001));
    EXPECT_FALSE(form().generateButton()->isEnabled());
    EXPECT_TRUE(form().counter()->isVisibleTo(&form()));
    EXPECT_EQ(form().counter()->text(), u"4001 / 4000"_s);
    // Typing is never cut.
    EXPECT_EQ(form().promptField()->toPlainText().size(), 8002);

    type(u"Un chat"_s);
    QTest::keyClick(form().promptField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(model().generating());
    ASSERT_TRUE(waitFor([&] { return !model().generating(); }));
}

TEST_F(ImagesScreenTest, GalleryRecordsAndTheirActions) {
    // Scripted before `open`, because the screen's first load is the request that must receive
    // these records.
    server.state().script("/api/images", devserver::DevData::answer("variants/images-odd.json"));
    open();
    ASSERT_EQ(model().images().size(), 5);
    EXPECT_EQ(images().galleryTitle()->text(), u"Historique · 5"_s);
    EXPECT_EQ(images().gallery()->menuTitles(u"img_only"_s),
              (QStringList{u"Coup d'œil"_s, u"Enregistrer sous…"_s, u"Copier l'image"_s}));
    EXPECT_EQ(images().gallery()->menuTitles(u"att_img_1"_s).size(), 5);

    QString copied;
    QImage copiedImage;
    // These callbacks and the save offer below write to locals of this test, so each action has to
    // finish before the test returns.
    model().setClipboard([&](const QImage& image) { copiedImage = image; },
                         [&](const QString& text) { copied = text; });
    QString suggested;
    QByteArray saved;
    model().setSaveOffer([&](const QString& path, const QString& name, const QString&) {
        QFile kept(path);
        // Inside the lambda a failed ASSERT leaves only the lambda. `saved` then stays empty and
        // the wait for it further down fails.
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        saved = kept.readAll();
        suggested = name;
    });

    // This is a copy, so it stays valid whatever later happens to the model's list.
    const GeneratedImageItem phare = *model().image(u"att_img_1"_s);
    model().copyPrompt(phare);
    EXPECT_EQ(copied, u"Un phare à Percé au coucher du soleil"_s);
    EXPECT_EQ(toasts.last(), u"Description copiée"_s);
    model().reusePrompt(phare);
    EXPECT_EQ(form().promptField()->toPlainText(), u"Un phare à Percé au coucher du soleil"_s);
    // Nothing to copy or reuse without a description.
    copied.clear();
    model().copyPrompt(*model().image(u"img_empty_prompt"_s));
    EXPECT_TRUE(copied.isEmpty());

    // Saving suggests a PNG name; the bytes are the attachment's own.
    model().runBusy(phare, ImagesViewModel::Action::save);
    // The id is marked busy before `runBusy` returns. That is why the later waits for an empty set
    // cannot succeed before the action has started.
    EXPECT_TRUE(model().busy().contains(u"att_img_1"_s));
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(suggested, u"phare.png"_s);
    EXPECT_TRUE(model().busy().isEmpty());

    // The picture itself is copied; a file that is not a picture (the library's PDF) cannot be.
    model().runBusy(phare, ImagesViewModel::Action::copyImage);
    ASSERT_TRUE(waitFor([&] { return model().busy().isEmpty(); }));
    EXPECT_EQ(toasts.last(), u"Image copiée"_s);
    EXPECT_FALSE(copiedImage.isNull());
    // Only the id changes, which is enough to make the action fetch another file; the remaining
    // members still describe the picture.
    GeneratedImageItem document = phare;
    document.id = u"att_1"_s;
    model().runBusy(document, ImagesViewModel::Action::copyImage);
    ASSERT_TRUE(waitFor([&] { return model().busy().isEmpty(); }));
    EXPECT_EQ(toasts.last(), u"Image indisponible."_s);

    // A failed refresh keeps the grid and drops the count.
    server.state().script("/api/images", devserver::Fault::serverError(500, "g"));
    model().loadGallery();
    ASSERT_TRUE(waitFor([&] { return model().loadError().has_value(); }));
    EXPECT_EQ(images().galleryTitle()->text(), u"Historique"_s);
    EXPECT_EQ(images().content(), ImagesScreen::Content::grid);
}

// Needs no screen, as `saveName` is called on the class. Another image extension is replaced, a
// missing one is added, and .PnG counts as PNG whatever its case. Path separators are dropped
// rather than cut at, so "dossier/c.webp" becomes "dossierc.png", and "../.bashrc" also loses its
// leading dots.
TEST_F(ImagesScreenTest, SuggestedNamesAreSafePNGNames) {
    const struct {
        QString filename;
        QString expected;
    } cases[] = {
        {u"a.JPG"_s, u"a.png"_s},
        {u"b.PnG"_s, u"b.PnG"_s},
        {u"sans-extension"_s, u"sans-extension.png"_s},
        {u"../.bashrc"_s, u"bashrc.png"_s},
        {u"dossier/c.webp"_s, u"dossierc.png"_s},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ImagesViewModel::saveName({u"x"_s, row.filename, {}, {}, {}}), row.expected)
            << row.filename.toStdString();
    }
}

TEST_F(ImagesScreenTest, PicturesAreFetchedAndDecodedOncePerId) {
    ImageThumbnails thumbnails(environment->files());
    // `picture` does not wait: it returns a null image, starts the fetch, and has to be asked
    // again once loading is over.
    EXPECT_TRUE(thumbnails.picture(u"img_png"_s).isNull());
    EXPECT_TRUE(thumbnails.isLoading(u"img_png"_s));
    EXPECT_TRUE(thumbnails.picture(u"img_fake"_s).isNull());
    ASSERT_TRUE(
        waitFor([&] { return !thumbnails.isLoading(u"img_png"_s) && !thumbnails.isLoading(u"img_fake"_s); }));
    EXPECT_EQ(thumbnails.picture(u"img_png"_s).size(), QSize(8, 6));
    EXPECT_TRUE(thumbnails.failed(u"img_fake"_s));
    // Asked again: kept, nothing fetched twice.
    thumbnails.picture(u"img_png"_s);
    // A failure is remembered like a picture, so asking again for a file that cannot be decoded
    // must not send another request.
    thumbnails.picture(u"img_fake"_s);
    QApplication::processEvents();
    EXPECT_EQ(requests("GET", "/api/attachments/img_png"), 1);
    EXPECT_EQ(requests("GET", "/api/attachments/img_fake"), 1);
    // Large pictures are kept scaled down.
    const QImage large = ImageThumbnails::decode([] {
        QImage image(2000, 1000, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }());
    // The 2000 × 1000 source keeps its 2:1 shape: the long side comes down to `maxSide` and the
    // short one to half of it.
    EXPECT_EQ(large.size(), QSize(ImageThumbnails::maxSide, ImageThumbnails::maxSide / 2));
}

TEST_F(ImagesScreenTest, Screenshots) {
    DesignTokens::shared().applyToApplication();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        open(defaultDetailSize());
        // Two images made here, so the grid holds real pictures, then a refusal for the banner.
        for (const QString& prompt :
             {u"Un phare à Percé au coucher du soleil"_s, u"Une tourtière en aquarelle"_s}) {
            type(prompt);
            form().generateButton()->click();
            ASSERT_TRUE(waitFor([&] { return !model().generating(); }));
        }
        server.state().script(
            "/api/images",
            devserver::Fault::json(R"({"error":"Budget quotidien atteint.","code":"budget"})", 402));
        // No typing is needed here, because the form keeps its description after a successful
        // generation.
        form().generateButton()->click();
        ASSERT_TRUE(waitFor([&] { return !model().generating(); }));
        // The condition drives the load itself: if nothing has asked for the picture yet,
        // `picture` starts the fetch, and later rounds stop at `isLoading` until it ends.
        ASSERT_TRUE(waitFor([&] {
            return !images().gallery()->thumbnails().isLoading(model().images().first().id) &&
                   !images().gallery()->thumbnails().picture(model().images().first().id).isNull();
        }));
        EXPECT_TRUE(soundAtWindowSizes(images(), detailColumnSize));
        QWidget* page = images().scrollArea()->widget();
        // Done after the layout checks, since those are about real window sizes while the shot
        // needs the page at its full height.
        images().resize(images().width(), page->sizeHint().height() + 8);
        QApplication::processEvents();
        saveShot(*page, u"images-screen"_s);
        // The screen is destroyed before the next pass changes the scheme, so the dark one is
        // built entirely under dark tokens.
        screen.reset();
    }
    // The tokens are shared by the whole process, so the scheme is put back for the tests that
    // follow.
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}
