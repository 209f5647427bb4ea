// Markup in server and model text ("<b>x</b><img src=file:///…>") through every view that shows it:
// labels and tooltips show it as written. Left to Qt's guess, a label in Qt::AutoText and any tooltip
// render it, and the <img> shows a local picture. (tests/CheckPlainText.cmake holds the sources to
// the same rule.)
#include "AttachmentFixture.h"

#include "arena/ArenaVerdictView.h"
#include "chat/ArtifactSheet.h"
#include "chat/AttachmentImage.h"
#include "chat/AttachmentPreview.h"
#include "chat/FileCard.h"
#include "panels/LensSources.h"

#include <QLabel>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

const QString markup = u"<b>x</b><img src=\"file:///tmp/parlane-markup.png\">"_s;

// What Qt shows of `text` where it decides between plain and rich text by looking at it.
QString asQtShowsIt(const QString& text, Qt::TextFormat format) {
    QTextDocument document;
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        document.setHtml(text);
    } else {
        document.setPlainText(text);
    }
    return document.toPlainText();
}

// Every label under `view` that holds the markup shows it as written.
void expectLabelsVerbatim(QWidget* view, const char* where) {
    int holding = 0;
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text().contains(u"<img"_s)) {
            ++holding;
            EXPECT_TRUE(asQtShowsIt(label->text(), label->textFormat()).contains(markup))
                << where << ": label " << label->objectName().toStdString() << " renders markup";
        }
    }
    EXPECT_GT(holding, 0) << where << ": no label shows the text";
}

// The widget's tooltip shows the markup as written.
void expectToolTipVerbatim(QWidget* widget, const char* where) {
    EXPECT_TRUE(asQtShowsIt(widget->toolTip(), Qt::AutoText).contains(markup))
        << where << ": tooltip renders markup: " << widget->toolTip().toStdString();
}

class ServerTextAsPlainTextTest : public AttachmentFixture {};

TEST_F(ServerTextAsPlainTextTest, MarkupIsShownAsWrittenEverywhere) {
    // The artifact sheet: title and type.
    ArtifactSheet* sheet = ArtifactSheet::open(*environment, u"art_markup"_s, host.get());
    ASSERT_TRUE(waitFor([&] { return sheet->artifact().has_value(); }));
    expectLabelsVerbatim(sheet, "artifact sheet");
    EXPECT_EQ(sheet->titleLabel()->text(), markup);
    sheet->reject();

    // The preview window's title: a file name.
    AttachmentPreview* preview =
        AttachmentPreview::openFile(localFile(u"notes.txt"_s, "texte").toLocalFile(), markup, host.get(), {});
    expectLabelsVerbatim(preview, "preview window");
    preview->close();

    // Pictures and file cards in messages: names and an image's prompt.
    AttachmentImage picture(&files(), u"img_png"_s, markup, 120);
    expectToolTipVerbatim(&picture, "picture");
    picture.setAttachment(u"img_png"_s, markup + u" 2"_s);
    expectToolTipVerbatim(&picture, "picture renamed");
    FileCard card(MessagePart::File{u"doc_1"_s, u"text/plain"_s, markup, 12, std::nullopt});
    expectToolTipVerbatim(&card, "file card");

    // A lens source's address.
    LensSourceCard source(LensSource{markup, u"titre"_s, std::nullopt});
    expectToolTipVerbatim(&source, "lens source");

    // The Arena judge's labels and model names.
    ArenaVerdictView verdict(environment->catalog());
    ArenaJudge judge;
    judge.text = u"verdict"_s;
    judge.mapping = {{markup, markup}};
    verdict.setJudge(judge);
    auto* mapping = verdict.findChild<QWidget*>(u"arena-verdict-mapping"_s);
    ASSERT_NE(mapping, nullptr);
    expectToolTipVerbatim(mapping, "arena verdict");
}

} // namespace
} // namespace parlane::test
