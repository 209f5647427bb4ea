// The rich-text builder of copies and PDFs: paragraph styles and sizes by block, list markers (numbers
// from the list's start, task boxes, an item with nothing in it), code blocks as one box, tables as a
// grid ruled as the transcript's, nested quotes, links through the link policy, formulas as the
// document's own images or their TeX, centred when on their own, and a document that never asks for a
// resource. Then the conversation document with its notes.
#include "rendering/RichText.h"
#include "rendering/MathRenderer.h"
#include "rendering/RichTextStyles.h"
#include "text/MarkdownParser.h"
#include "text/math/MathTypesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Counts every resource the document is asked for, and gives none.
class WatchedDocument : public ExportDocument {
public:
    // URLs are kept in the order asked, so a failing test can tell which resource was wanted.
    QList<QUrl> requested;

protected:
    // Qt calls this only for a resource the document doesn't already hold. Images added to the
    // document beforehand never get here, which is why an empty list is compatible with formulas
    // shown as images.
    QVariant loadResource(int type, const QUrl& name) override {
        requested.append(name);
        return ExportDocument::loadResource(type, name);
    }
};

// Runs the whole path from Markdown source through the parser to the builder, which writes at the
// cursor in black at the given base size and left indent. The cursor is gone when the function
// returns, and the caller owns the document.
std::unique_ptr<WatchedDocument> rendered(const QString& markdown, qreal size = 20, qreal indent = 0) {
    auto document = std::make_unique<WatchedDocument>();
    QTextCursor cursor(document.get());
    attributedMarkdown(MarkdownParser::parse(markdown), cursor, Qt::black, size, indent);
    return document;
}

// Blocks come in document order, including those inside code boxes and table cells. Empty ones are
// kept, so the expected lists below show the blank paragraph that closes a document.
QStringList blockTexts(const QTextDocument& document) {
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        texts.append(block.text());
    }
    return texts;
}

// The first match wins. A miss records a failure without stopping the test and gives back an
// invalid block, whose formats hold only default values.
QTextBlock blockStartingWith(const QTextDocument& document, const QString& start) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start)) {
            return block;
        }
    }
    ADD_FAILURE() << "no block starting with " << start.toStdString();
    return {};
}

// The search ignores case and stops at the first hit, so the text asked for must not occur earlier
// in the document, even inside a longer word.
QTextCharFormat formatAt(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    // QTextCursor wants a mutable document, hence the cast; the cursor only reads.
    QTextCursor inside(const_cast<QTextDocument*>(&document));
    // A cursor reports the format of the character before it. Standing one past the start
    // therefore reads the first character of the match, where the start itself would give the
    // format of whatever precedes it.
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat();
}

// The frames (code boxes, tables) directly in the document, in order.
QList<QTextFrame*> boxes(const QTextDocument& document) {
    return document.rootFrame()->childFrames();
}

// Qt stores an inline image as a character whose format is an image format, so the images are
// found by walking the fragments of each block.
QList<QTextImageFormat> images(const QTextDocument& document) {
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                found.append(it.fragment().charFormat().toImageFormat());
            }
        }
    }
    return found;
}

} // namespace

// Levels outside 1 to 6 are pulled to the nearest end: 0 gets the 1.5 of level 1, so 20 becomes
// 30, and 9 gets the 1.0 of level 6, so 20 stays 20. Level 2 takes 1.3, which gives 26.
TEST(RichText, HeadingsTakeTheFactorOfTheirClampedLevel) {
    struct Case {
        int level;
        int pixelSize; // 20 × the factor
    };
    for (const Case c : {Case{0, 30}, Case{1, 30}, Case{2, 26}, Case{6, 20}, Case{9, 20}}) {
        SCOPED_TRACE(c.level);
        auto document = std::make_unique<ExportDocument>();
        QTextCursor cursor(document.get());
        // The heading block is made by hand because Markdown has no way to write a level of 0 or
        // 9.
        attributedMarkdown({MDBlock::heading(c.level, {MDInline::makeText(u"Titre"_s)})}, cursor, Qt::black,
                           20, 0);
        const QTextCharFormat format = formatAt(*document, u"Titre"_s);
        EXPECT_EQ(format.font().pixelSize(), c.pixelSize);
        EXPECT_GE(format.font().weight(), QFont::DemiBold);
        EXPECT_EQ(blockStartingWith(*document, u"Titre"_s).blockFormat().bottomMargin(), 8);
    }
}

// Markers are plain text at the start of the paragraph, not Qt list items, so they can be read
// from the block texts. A task box takes the place of the bullet, and of the number in an ordered
// list.
TEST(RichText, ListsNumberFromTheirStartAndHangTheirLines) {
    const auto document =
        rendered(u"3. un\n4. deux\n5. trois\n\n- [x] fait\n- [ ] à faire\n\n1. [x] coché\n"_s);
    // The final empty string is the paragraph the cursor is left in after the last item.
    EXPECT_EQ(blockTexts(*document), (QStringList{u"3. un"_s, u"4. deux"_s, u"5. trois"_s, u"☑ fait"_s,
                                                  u"☐ à faire"_s, u"☑ coché"_s, QString()}));
    const QTextBlockFormat item = blockStartingWith(*document, u"4. "_s).blockFormat();
    EXPECT_EQ(item.leftMargin(), 18);
    // The negative first-line indent makes the item hang: the marker starts at 18 - 14 = 4 and
    // wrapped lines align at 18.
    EXPECT_EQ(item.textIndent(), 4 - 18);
    EXPECT_EQ(item.bottomMargin(), 3);

    const auto nested = rendered(u"- haut\n  - bas\n"_s);
    // A nested list adds another 18 to the margin of its parent, so the second level stands at 36.
    EXPECT_EQ(blockStartingWith(*nested, u"• bas"_s).blockFormat().leftMargin(), 36);
    // An item starting with a code block: the marker opens the item, the box stands in its lines.
    const auto code = rendered(u"- ```\n  x = 1\n  ```\n"_s);
    EXPECT_EQ(blockStartingWith(*code, u"• "_s).blockFormat().leftMargin(), 18);
    ASSERT_EQ(boxes(*code).size(), 1);
    // The box is indented by the item's own margin, so the code lines up with the text of the item
    // and not with the page edge.
    EXPECT_EQ(boxes(*code)[0]->frameFormat().leftMargin(), 18);
}

TEST(RichText, ACodeBlockIsOneGreyBoxWithItsLinesCloseTogether) {
    // The indent of 10 passed here has to come back as the left margin of the box.
    const auto document = rendered(u"Avant\n\n```python\nun = 1\n\ndeux = 2\n```\n\nAprès\n"_s, 20, 10);
    const QList<QTextFrame*> found = boxes(*document);
    ASSERT_EQ(found.size(), 1);
    const QTextFrame& box = *found[0];
    EXPECT_EQ(box.frameFormat().background().color(), RichTextStyles::codeBlockBackground());
    EXPECT_EQ(box.frameFormat().leftMargin(), 10);
    EXPECT_GT(box.frameFormat().padding(), 0);
    QStringList lines;
    // The frame's iterator visits only what is inside the box, so the paragraphs before and after
    // can't slip into the comparison.
    for (auto it = box.begin(); !it.atEnd(); ++it) {
        const QTextBlock line = it.currentBlock();
        lines.append(line.text());
        // No paragraph spacing and no run background: the box is the one band.
        EXPECT_EQ(line.blockFormat().topMargin(), 0);
        EXPECT_EQ(line.blockFormat().bottomMargin(), 0);
        EXPECT_EQ(line.charFormat().background().style(), Qt::NoBrush);
        // The size 17.6 is 0.88 × 20, but only the families are compared here.
        EXPECT_EQ(line.charFormat().font().family(), RichTextStyles::monospacedFont(17.6).family());
    }
    // The blank line in the middle survives as an empty block, and the newline before the closing
    // fence adds none at the end.
    EXPECT_EQ(lines, (QStringList{u"un = 1"_s, QString(), u"deux = 2"_s}));

    // The blank line is one line of code high, and the box follows the paragraph above directly.
    document->setPageSize(QSizeF(500, 5000));
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QTextBlock first = box.begin().currentBlock();
    const QTextBlock blank = first.next();
    // An empty block has no characters to give it a height; it takes it from its block's character
    // format, so a blank line without the code font would come out at another height.
    EXPECT_NEAR(layout->blockBoundingRect(blank).height(), layout->blockBoundingRect(first).height(), 0.5);
    // The empty paragraph the box opens in takes no room: the box starts where that paragraph does
    // (its line still reports the font's height, drawn nowhere).
    const QTextBlock opener = document->findBlock(box.firstPosition() - 1);
    EXPECT_EQ(opener.text(), QString());
    EXPECT_NEAR(layout->frameBoundingRect(found[0]).top(), layout->blockBoundingRect(opener).top(), 0.5);
    EXPECT_TRUE(blockStartingWith(*document, u"Après"_s).isValid());
}

TEST(RichText, AnItemWithNothingInItEndsItsLine) {
    // "- \n- b": the first item has no block; its marker must not share the next item's line.
    const auto document = rendered(u"- \n- b\n"_s);
    // The marker of the empty item keeps a block to itself. Without its own line end the first
    // block would hold both markers.
    EXPECT_EQ(blockTexts(*document), (QStringList{u"• "_s, u"• b"_s, QString()}));
}

// The source has a header and three body rows, one of them with a single cell, which makes a grid
// of 4 × 3. The checks go from the grid's own format to the cell texts, the column alignment, and
// the rules and shading of the cells.
TEST(RichText, TablesAreAGridRuledAsTheTranscriptsWithABoldHeader) {
    const auto document =
        rendered(u"| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |\n| 4 |\n| 5 | 6 | 7 |\n"_s, 20, 10);
    const QList<QTextFrame*> found = boxes(*document);
    ASSERT_EQ(found.size(), 1);
    auto* grid = qobject_cast<QTextTable*>(found[0]);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rows(), 4);
    ASSERT_EQ(grid->columns(), 3);
    const QTextTableFormat format = grid->format();
    EXPECT_EQ(format.leftMargin(), 10);
    EXPECT_EQ(format.border(), 0) << "the cells draw the rules, the outer ones too";
    EXPECT_TRUE(format.borderCollapse());
    EXPECT_EQ(format.cellSpacing(), 0);

    // Selects a cell from its first to its last position and returns the text; an empty cell gives
    // an empty string, which is how the padded cells of a short row are recognised.
    auto text = [grid](int row, int column) {
        QTextCursor cell = grid->cellAt(row, column).firstCursorPosition();
        cell.setPosition(grid->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
        return cell.selectedText();
    };
    EXPECT_EQ(text(0, 1), u"b"_s);
    EXPECT_EQ(text(2, 0), u"4"_s);
    EXPECT_EQ(text(2, 2), QString()) << "a short row ends with empty cells";
    // The first letter a in the document is the one in the header cell, and the first 6 is in the
    // last body row, so these two searches read a header and a body format.
    EXPECT_GE(formatAt(*document, u"a"_s).font().weight(), QFont::DemiBold);
    EXPECT_EQ(formatAt(*document, u"6"_s).font().weight(), QFont::Normal);

    // Alignment by column, in the header and the body.
    for (int row : {0, 1}) {
        EXPECT_EQ(grid->cellAt(row, 0).firstCursorPosition().blockFormat().alignment() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignLeft);
        EXPECT_EQ(grid->cellAt(row, 1).firstCursorPosition().blockFormat().alignment() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        EXPECT_EQ(grid->cellAt(row, 2).firstCursorPosition().blockFormat().alignment() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
    }

    // A shaded header, a rule above every row and around the grid, none between columns, every second
    // body row tinted.
    const auto cell = [grid](int row, int column) {
        // Borders by side exist only on the table cell format, so the general format of the cell
        // is converted first.
        return grid->cellAt(row, column).format().toTableCellFormat();
    };
    EXPECT_EQ(cell(0, 1).background().color(), RichTextStyles::codeBlockBackground());
    // A rule between two rows belongs to the lower row as its top border. Only row 3, the last,
    // draws a bottom border as well, so no inner rule is drawn twice. In the same way the left
    // border belongs to column 0 alone and the right one to column 2.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, 1).topBorder(), 1);
        EXPECT_EQ(cell(row, 1).topBorderBrush().color(), RichTextStyles::tableRule());
        EXPECT_EQ(cell(row, 1).leftBorder(), 0);
        EXPECT_EQ(cell(row, 1).rightBorder(), 0);
        EXPECT_EQ(cell(row, 0).leftBorder(), 1);
        EXPECT_EQ(cell(row, 2).rightBorder(), 1);
        EXPECT_EQ(cell(row, 1).bottomBorder(), row == 3 ? 1 : 0);
    }
    EXPECT_EQ(cell(1, 1).background().style(), Qt::NoBrush);
    // Grid row 2 is the second body row, since row 0 is the header; rows 1 and 3 stay without a
    // background.
    EXPECT_EQ(cell(2, 1).background().color(), RichTextStyles::tableStripe());
    EXPECT_EQ(cell(3, 1).background().style(), Qt::NoBrush);
}

TEST(RichText, AQuoteInsideAQuoteIsIndentedTwiceInQuoteGrey) {
    const auto document = rendered(u"> dehors\n> > dedans\n"_s);
    const QTextBlock inner = blockStartingWith(*document, u"dedans"_s);
    // Each quote level adds 14, so two levels give 28.
    EXPECT_EQ(inner.blockFormat().leftMargin(), 28);
    const QTextCharFormat format = formatAt(*document, u"dedans"_s);
    EXPECT_TRUE(format.font().italic());
    EXPECT_EQ(format.foreground().color(), RichTextStyles::quoteGrey());
}

// A link refused by the policy keeps its words and loses its anchor. Images become text: the
// alternative text linked to the address if there is one, or the bare address when the alternative
// text is empty, and that address passes the same policy.
TEST(RichText, LinksPassThePolicyAndImagesAreNeverFetched) {
    const auto document = rendered(
        u"[site](https://ex.com/a) [script](javascript:alert(1)) <https://nu.ca> ![](file:///etc/passwd) ![carte](https://ex.com/c.png)"_s);
    EXPECT_EQ(formatAt(*document, u"site"_s).anchorHref(), u"https://ex.com/a"_s);
    EXPECT_FALSE(formatAt(*document, u"script"_s).isAnchor());
    EXPECT_FALSE(formatAt(*document, u"file:///etc/passwd"_s).isAnchor());
    EXPECT_EQ(formatAt(*document, u"carte"_s).anchorHref(), u"https://ex.com/c.png"_s);
    // No image character may be left in the document, because laying it out would make Qt ask for
    // the picture.
    EXPECT_TRUE(images(*document).isEmpty());

    // Laying it out, writing it as HTML and printing it ask for nothing.
    document->setPageSize(QSizeF(400, 400));
    (void)document->documentLayout()->documentSize();
    (void)document->toHtml();
    // The list would hold any address asked for during the layout or the HTML output above, as the
    // document resolves its resources through the watched method.
    EXPECT_TRUE(document->requested.isEmpty());
}

TEST(RichText, FormulasAreTheDocumentsOwnImagesOrTheirTeX) {
    // Without the math font no formula can be typeset, so the test is skipped and not failed on
    // machines that lack it.
    if (!MathTypesetter().isAvailable()) {
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
    }
    const auto document = rendered(u"Aire $\\pi r^2$ et $\\frac{$.\n\n$$\\int_0^1 x\\,dx$$\n"_s, 20);
    const QList<QTextImageFormat> formulas = images(*document);
    // The source has three formulas, but the one with the unclosed brace can't be typeset and
    // gives no image.
    ASSERT_EQ(formulas.size(), 2);
    // The same TeX is rendered directly, inline and at the same size of 20, to know the dimensions
    // the document should give its first image.
    const std::optional<RenderedMath> inline_ = MathRenderer::rendered(u"\\pi r^2"_s, false, 20);
    ASSERT_TRUE(inline_);
    // The image format carries the formula's logical size, not the pixel count of its bitmap, so a
    // denser bitmap doesn't make the formula larger on the page.
    EXPECT_EQ(formulas[0].width(), inline_->size.width());
    EXPECT_EQ(formulas[0].height(), inline_->size.height());
    for (const QTextImageFormat& formula : formulas) {
        // Looking the image up by its name proves that the document holds it; a missing one would
        // reach loadResource and show in the requested list at the end.
        const QVariant image = document->resource(QTextDocument::ImageResource, QUrl(formula.name()));
        EXPECT_EQ(image.typeId(), QMetaType::QImage) << formula.name().toStdString();
    }
    // The display formula's paragraph is centred; the broken inline one stays as its source.
    const QTextBlockFormat display =
        blockStartingWith(*document, QString(QChar::ObjectReplacementCharacter)).blockFormat();
    // The paragraph was found by the object replacement character, which Qt puts in the text for
    // an image. The inline formula can't match, because its paragraph starts with a word.
    EXPECT_EQ(display.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(display.leftMargin(), 0);
    EXPECT_TRUE(document->toPlainText().contains(u"\\frac{"_s));
    EXPECT_TRUE(document->requested.isEmpty());
}

// A formula of thousands of characters is megapixels: a document keeps at most a colour image's worth
// of it, in its colour, drawn at its size in points all the same.
TEST(RichText, AnExportKeepsAFormulaInItsColourWithinTheColourImageBound) {
    struct Case {
        const char* name;
        QSize pixels;
        QImage::Format format;
        QColor color;
    };
    // The first two bitmaps have 300 × 80 = 24,000 pixels and carry colour channels; the third has
    // 4000 × 1500 = 6,000,000 and holds coverage only, so its colour has to come from the
    // argument.
    const Case cases[] = {
        {"small, black", {300, 80}, QImage::Format_ARGB32_Premultiplied, Qt::black},
        {"small, quote grey", {300, 80}, QImage::Format_ARGB32_Premultiplied, RichTextStyles::quoteGrey()},
        {"coverage alone, past the bound", {4000, 1500}, QImage::Format_Alpha8, RichTextStyles::quoteGrey()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RenderedMath formula;
        formula.image = QImage(each.pixels, each.format);
        // Both kinds start as solid ink, black or full coverage, so whatever pixel is read later
        // must be opaque and in the requested colour.
        formula.image.fill(each.format == QImage::Format_Alpha8 ? QColor(0, 0, 0, 255) : QColor(Qt::black));
        formula.image.setDevicePixelRatio(2);
        // The logical size is half the pixel size, to agree with the device pixel ratio of 2.
        formula.size = QSizeF(each.pixels) / 2;
        const QImage kept = exportedFormulaImage(formula, each.color);
        const double pixels = double(kept.width()) * kept.height();
        EXPECT_LE(pixels, MathRenderer::kLargestColourImagePixels);
        // A reduction has to scale both sides alike; 4000 by 1500 is a ratio of about 2.667, and
        // rounding to whole pixels may move it by at most 0.01.
        EXPECT_NEAR(double(kept.width()) / kept.height(), double(each.pixels.width()) / each.pixels.height(),
                    0.01);
        const QColor drawn = kept.pixelColor(kept.width() / 2, kept.height() / 2);
        // In the second case the source is black and the result has to be grey, so the ink is
        // recoloured even when the size is left alone.
        EXPECT_EQ(drawn.rgb(), each.color.rgb());
        EXPECT_EQ(drawn.alpha(), 255);
        // A bitmap within the bound keeps its exact size, and one past it must come out narrower.
        if (double(each.pixels.width()) * each.pixels.height() <= MathRenderer::kLargestColourImagePixels) {
            EXPECT_EQ(kept.size(), each.pixels);
        } else {
            EXPECT_LT(kept.width(), each.pixels.width());
        }
    }

    // Made smaller, the formula keeps its ink where it was: inked on its left third, clear elsewhere.
    RenderedMath large;
    large.image = QImage(4500, 1500, QImage::Format_Alpha8);
    // The bitmap is cleared first because a new QImage holds uninitialised memory, and the loop
    // below writes only the left third.
    large.image.fill(Qt::transparent);
    // Alpha8 stores one byte per pixel, so 4500 / 3 = 1500 bytes ink the left third of a row.
    // Going through scanLine respects the padding a row may have.
    for (int y = 0; y < large.image.height(); ++y) {
        std::fill_n(large.image.scanLine(y), large.image.width() / 3, uchar(255));
    }
    large.size = QSizeF(2250, 750);
    const QImage kept = exportedFormulaImage(large, Qt::black);
    ASSERT_LE(double(kept.width()) * kept.height(), MathRenderer::kLargestColourImagePixels);
    // The samples at 0.3 and 0.36 stand on either side of the edge at one third, far enough from
    // it that smoothing during the reduction can't blur the expected 255 or 0.
    for (const double across : {0.05, 0.3, 0.36, 0.7, 0.98}) {
        SCOPED_TRACE(across);
        const int x = int(across * kept.width());
        EXPECT_EQ(kept.pixelColor(x, kept.height() / 2).alpha(), across < 1.0 / 3 ? 255 : 0);
        // The last row is read too, so a reduction that stopped short or drifted sideways on its
        // way down would show.
        EXPECT_EQ(kept.pixelColor(x, kept.height() - 1).alpha(), across < 1.0 / 3 ? 255 : 0);
    }
}

// Inline code sets its own family and weight, so the bold around it is dropped. Strike-through and
// the link are not part of the face and have to pass through.
TEST(RichText, InlineCodeKeepsItsFaceButStaysStruckAndLinked) {
    const auto document = rendered(u"**gras `code` gras** ~~[barré `lien`](https://ex.com)~~"_s);
    const QTextCharFormat bold = formatAt(*document, u"code"_s);
    EXPECT_EQ(bold.font().weight(), QFont::Normal);
    // Only the family is compared; the 18 is 0.9 × 20.
    EXPECT_EQ(bold.font().family(), RichTextStyles::monospacedFont(18).family());
    const QTextCharFormat struck = formatAt(*document, u"lien"_s);
    EXPECT_TRUE(struck.fontStrikeOut());
    EXPECT_EQ(struck.anchorHref(), u"https://ex.com"_s);
}

TEST(RichText, TheConversationDocumentHasItsHeaderMessagesAndNotes) {
    // The fixed date and time keep the messages the same on each run.
    auto message = [](const QString& id, MessageRole role, QList<MessagePart> parts) {
        Message result;
        result.id = id;
        result.role = role;
        result.parts = std::move(parts);
        result.createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        return result;
    };
    Message question = message(u"q"_s, MessageRole::User, {MessagePart::Text{u"Une **question**"_s}});
    question.status = MessageStatus::Kind::Error; // never a state line for the owner's messages
    // One answer holds eight kinds of part, so a single document shows which are written and how.
    // The reasoning and the artifact reference have no line in the expected text below.
    Message answer = message(u"a"_s, MessageRole::Assistant,
                             {MessagePart::Reasoning{u"secret"_s}, MessagePart::Text{u"Réponse"_s},
                              MessagePart::Image{u"att_1"_s, u"image/png"_s, std::nullopt},
                              MessagePart::File{u"att_2"_s, u"x"_s, u"r.pdf"_s},
                              ToolCall{u"c"_s, u"web_search"_s, {}, ToolCallStatus::PendingApproval},
                              Citation{u"https://ex.com"_s, std::nullopt, std::nullopt},
                              MessagePart::ArtifactRef{u"art"_s},
                              MessagePart::GeneratedImage{u"att_3"_s, u"un chat"_s, u"flux"_s}});
    answer.modelId = u"openai/gpt-4o"_s;
    answer.status = MessageStatus::Kind::Error;
    answer.error = u"Coupé"_s;
    Message other = message(u"o"_s, MessageRole::Assistant, {MessagePart::Text{u"Suite"_s}});
    // A status word taken from the wire is shown as it came, here paused, even without an error
    // text beside it.
    other.status = MessageStatus::fromWire(u"paused"_s);
    ConversationDetail detail;
    detail.conversation.title = u"Plan"_s;
    detail.messages = {question, answer, other};

    // The callback turns a model id into a display name and gets no id for the third message,
    // which is why that header ends in a dash. The last argument is the time of the export.
    const auto document = attributedConversation(
        detail, [](const std::optional<QString>& id) { return id ? u"Nom de "_s + *id : u"—"_s; },
        QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC));
    QStringList texts = blockTexts(*document);
    // The lines below read texts[1], so a document with fewer than two blocks has to stop the test
    // here.
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(u"Exporté de Parlane le "_s)) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(u"2024"_s));
    EXPECT_TRUE(texts[1].endsWith(u" — 3 messages"_s));
    // The export line is checked in pieces and then removed, as its date may be written
    // differently on another machine; the rest can then be compared word for word.
    texts.remove(1);
    // Missing details have substitutes: an image without a name is called image, and a citation
    // without a title repeats its address. The tool line shows the status in its wire form. The
    // question's error leaves no state line, while the answer's state is followed by its error
    // text.
    EXPECT_EQ(
        texts,
        (QStringList{u"Plan"_s, u"Vous"_s, u"Une question"_s, u"Assistant · Nom de openai/gpt-4o"_s,
                     u"Réponse"_s, u"Image jointe : image"_s, u"Pièce jointe : r.pdf"_s,
                     u"Outil web_search → pending_approval"_s, u"Source : https://ex.com — https://ex.com"_s,
                     u"Image générée : un chat"_s, u"État : error — Coupé"_s, u"Assistant · —"_s, u"Suite"_s,
                     u"État : paused"_s, QString()}));
    EXPECT_EQ(formatAt(*document, u"Vous"_s).foreground().color(), RichTextStyles::userViolet());
    EXPECT_TRUE(formatAt(*document, u"Image jointe"_s).font().italic());
    // The first assistant header is the block found here, and its top margin sets it apart from
    // the message before.
    EXPECT_EQ(blockStartingWith(*document, u"Assistant"_s).blockFormat().topMargin(), 10);
}
