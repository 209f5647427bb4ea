// The Markdown view over built widgets: block kinds and their sizes and spacing, list markers, links
// opened only through the policy, hostile text shown literally with no resource requested, copies,
// and streaming that rebuilds only the chunk that changed.
#include "rendering/MarkdownView.h"
#include "MarkdownTestSupport.h"
#include "design/DesignTokens.h"
#include "rendering/BlockSlot.h"
#include "rendering/ChunkView.h"
#include "rendering/CodeBlockView.h"
#include "rendering/FlowBuilder.h"
#include "rendering/FlowDecoration.h"
#include "rendering/InlineTextView.h"
#include "rendering/ListMarker.h"
#include "rendering/MathBlockView.h"
#include "rendering/TableBlockView.h"
#include "support/PaintedFrame.h"
#include "support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace parlane;

namespace {

// Lays `view` out at `width` and shows it, so heights and positions are real.
void layOut(QWidget& view, int width = 760) {
    view.resize(width, view.heightForWidth(width));
    view.show();
    QApplication::processEvents();
}

QString allText(const QWidget& root) {
    QString text;
    for (const InlineTextView* view : root.findChildren<InlineTextView*>()) {
        text += view->toPlainText() + u'\n';
    }
    return text;
}

// The desktop is never reached from a test: every scheme a link could carry lands in a fake.
class LinkOpening : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : {"https", "http", "mailto", "javascript", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
        }
    }
    void TearDown() override {
        for (const char* scheme : {"https", "http", "mailto", "javascript", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    test::FakeOpener opener;
};

// The text runs of `view`, in order.
QList<InlineTextView*> runsOf(const MarkdownView& view) {
    QList<InlineTextView*> runs;
    for (QWidget* segment : view.segments()) {
        if (auto* run = qobject_cast<InlineTextView*>(segment)) {
            runs.append(run);
        }
    }
    return runs;
}

// Shows `markdown` in `view`, laid out, and returns the one text run it is drawn in (none, and a
// failure, when there are more).
InlineTextView* onlyRun(MarkdownView& view, const QString& markdown) {
    view.setText(markdown);
    layOut(view);
    const QList<InlineTextView*> runs = runsOf(view);
    EXPECT_EQ(runs.size(), 1) << "blocks without widgets of their own share one text";
    return runs.size() == 1 ? runs.first() : nullptr;
}

// The widgets `blocks` are laid into at font size `size`, in an empty column.
QList<QWidget*> laidOut(const QList<MDBlock>& blocks, qreal size, QWidget& parent) {
    QList<QWidget*> segments;
    FlowBuilder builder(segments, BlockContext{size, false}, &parent);
    builder.append(blocks);
    return segments;
}

struct HeadingCase {
    int level;
    qreal factor;
    int topPadding;
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, SizeAndPaddingFollowTheClampedLevel) {
    const HeadingCase& c = GetParam();
    const MDBlock heading = MDBlock::heading(c.level, {MDInline::makeText(QStringLiteral("Titre"))});
    QWidget parent;
    const QList<QWidget*> built = laidOut({heading}, 20, parent);
    ASSERT_EQ(built.size(), 1);
    auto* view = qobject_cast<InlineTextView*>(built.first());
    ASSERT_NE(view, nullptr);
    const auto format = test::formatOf(*view->document(), QStringLiteral("Titre"));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->font().pixelSize(), DesignTokens::uiFont(20 * c.factor).pixelSize());
    EXPECT_EQ(format->font().weight(), QFont::DemiBold);
    EXPECT_EQ(view->document()->firstBlock().blockFormat().headingLevel(), std::clamp(c.level, 1, 6));
    // At the top of the column the padding is the view's own; below a paragraph it adds to the 10 px
    // between blocks.
    EXPECT_EQ(view->topPadding(), c.topPadding);
    const int height = view->heightForWidth(400);
    EXPECT_EQ(height - c.topPadding, int(std::ceil(view->document()->size().height())));

    QWidget below;
    const QList<QWidget*> after =
        laidOut({MDBlock::paragraph({MDInline::makeText(QStringLiteral("avant"))}), heading}, 20, below);
    ASSERT_EQ(after.size(), 1) << "a paragraph and a heading share one text";
    auto* run = qobject_cast<InlineTextView*>(after.first());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->topPadding(), 0);
    EXPECT_EQ(run->document()->lastBlock().blockFormat().topMargin(), 10 + c.topPadding);
}

INSTANTIATE_TEST_SUITE_P(Levels, Headings,
                         ::testing::Values(HeadingCase{0, 1.45, 6}, HeadingCase{1, 1.45, 6},
                                           HeadingCase{2, 1.28, 6}, HeadingCase{3, 1.14, 2},
                                           HeadingCase{4, 1.05, 2}, HeadingCase{6, 1.0, 2},
                                           HeadingCase{9, 1.0, 2}));

TEST(MarkdownView, OrderedListFromSevenAlignsItsDots) {
    MarkdownView view;
    InlineTextView* text = onlyRun(view, QStringLiteral("7. sept\n8. huit\n9. neuf\n10. dix"));
    ASSERT_NE(text, nullptr);
    const QList<test::FoundMarker> markers = test::markersOf(*text->document());
    ASSERT_EQ(markers.size(), 4);
    QStringList texts;
    const int box = text->cursorRect(markers.first().position).x();
    const int itemText = text->cursorRect(markers.first().position + 1).x();
    for (const test::FoundMarker& found : markers) {
        texts.append(found.marker.text());
        EXPECT_EQ(found.marker.kind(), ListMarker::Kind::Number);
        // Every number is right-aligned in a box of one width, so the dots and the items' text line up.
        EXPECT_EQ(text->cursorRect(found.position).x(), box);
        EXPECT_EQ(text->cursorRect(found.position + 1).x(), itemText);
    }
    EXPECT_EQ(texts, (QStringList{"7.", "8.", "9.", "10."}));
    EXPECT_EQ(box, 4);
    EXPECT_GE(itemText - box, int(14 * 1.4) + 7);
}

TEST(MarkdownView, TaskAndBulletMarkers) {
    MarkdownView view;
    InlineTextView* text = onlyRun(view, QStringLiteral("- [x] fait\n- [ ] pas fait\n\n* puce"));
    ASSERT_NE(text, nullptr);
    const QList<test::FoundMarker> markers = test::markersOf(*text->document());
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0].marker.kind(), ListMarker::Kind::Task);
    EXPECT_EQ(markers[0].marker.accessibleName(), QStringLiteral("Fait"));
    EXPECT_EQ(markers[0].marker.symbolName(), QStringLiteral("checkmark.square.fill"));
    EXPECT_EQ(markers[1].marker.accessibleName(), QStringLiteral("À faire"));
    EXPECT_EQ(markers[1].marker.symbolName(), QStringLiteral("square"));
    EXPECT_EQ(markers[2].marker.text(), QStringLiteral("•"));
    EXPECT_DOUBLE_EQ(markers[2].marker.boxWidth(), 14 * 0.9);
    const int bulletBox =
        text->cursorRect(markers[2].position + 1).x() - text->cursorRect(markers[2].position).x();
    EXPECT_NEAR(bulletBox, 14 * 0.9 + 7, 1);
}

TEST(MarkdownView, NestingIndentsBarsAndSpacesItsBlocks) {
    MarkdownView view;
    InlineTextView* run = onlyRun(view, QStringLiteral("- un\n  - deux\n\n> cité\n>\n> > encore\n\nfin"));
    ASSERT_NE(run, nullptr);
    const QTextDocument& text = *run->document();
    ASSERT_EQ(text.blockCount(), 5);
    struct Expected {
        qreal topMargin;
        QList<QuoteBar> bars;
        bool secondary;
    };
    const qreal outerText = 4 + 14 * 0.9 + 7;
    const QList<Expected> expected = {
        {0, {}, false},                      // "un", at the top
        {6, {}, false},                      // "deux", the item's second block
        {10, {{0, false}}, true},            // "cité" opens the quote
        {8, {{0, true}, {13, false}}, true}, // "encore": the outer bar runs on, the inner starts
        {10, {}, false},                     // "fin"
    };
    QTextBlock block = text.begin();
    for (qsizetype index = 0; index < expected.size(); ++index, block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        EXPECT_EQ(format.topMargin(), expected[index].topMargin) << index;
        EXPECT_EQ(FlowDecoration::bars(format), expected[index].bars) << index;
        const QTextCharFormat chars = block.begin().fragment().charFormat();
        const bool secondary = chars.foreground().style() != Qt::NoBrush &&
                               chars.foreground().color() == DesignTokens::shared().color(ColorRole::text2);
        EXPECT_EQ(secondary, expected[index].secondary) << index;
    }
    EXPECT_NEAR(text.begin().blockFormat().leftMargin(), outerText, 0.01);
    EXPECT_NEAR(text.begin().next().blockFormat().leftMargin(), outerText + 4 + 14 * 0.9 + 7, 0.01);
    EXPECT_EQ(text.findBlockByNumber(3).blockFormat().leftMargin(), 26);
}

// A quote's bar runs unbroken beside all it holds, code included; the next quote has its own.
TEST(MarkdownView, QuoteBarsRunUnbrokenBesideTheWholeQuote) {
    MarkdownView view;
    view.setText(QStringLiteral("> avant\n>\n> ```\n> code\n> ```\n>\n> après\n\n> autre"));
    layOut(view);
    ASSERT_EQ(view.segments().size(), 3);
    QList<BarSpan> spans;
    for (QWidget* segment : view.segments()) {
        QList<BarSpan> own;
        if (auto* run = qobject_cast<InlineTextView*>(segment)) {
            own = run->quoteBarSpans();
        } else {
            own = qobject_cast<BlockSlot*>(segment)->quoteBarSpans();
        }
        for (BarSpan& span : own) {
            span.top += segment->y();
            span.bottom += segment->y();
        }
        spans += own;
    }
    const QList<BarSpan> bars = FlowDecoration::joined(spans);
    ASSERT_EQ(bars.size(), 2);
    const auto* last = qobject_cast<const InlineTextView*>(view.segments().last());
    const QTextDocument& lastText = *last->document();
    const qreal afterBottom =
        last->y() + last->topPadding() +
        lastText.documentLayout()->blockBoundingRect(lastText.firstBlock().next()).top();
    EXPECT_EQ(bars[0].top, 0);
    EXPECT_NEAR(bars[0].bottom, afterBottom - 10, 1) << "down to where the next quote's space begins";
    EXPECT_NEAR(bars[1].top, afterBottom, 1);
    EXPECT_NEAR(bars[1].bottom, view.height(), 1);
}

TEST(MarkdownView, CopiesReadLikeTheAnswer) {
    MarkdownView view;
    InlineTextView* text = onlyRun(view, QStringLiteral("Soit $x^2$ ici.\n\n- a\n- b\n\n3. trois"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Soit $x^2$ ici.\n• a\n• b\n3. trois"));
}

TEST(MarkdownView, EveryBlockKindGetsItsWidget) {
    MarkdownView view;
    view.setText(QString::fromUtf8(test::readFixture(QStringLiteral("markdown/every-block.md"))));
    layOut(view);
    EXPECT_EQ(view.findChildren<CodeBlockView*>().size(), 3);
    EXPECT_EQ(view.findChildren<TableBlockView*>().size(), 1);
    // Everything before the first code block is one text: headings, paragraph, quote, lists, rule, HTML.
    const QList<InlineTextView*> runs = runsOf(view);
    ASSERT_EQ(runs.size(), 1);
    int headings = 0;
    int quoted = 0;
    int rules = 0;
    for (QTextBlock block = runs.first()->document()->begin(); block.isValid(); block = block.next()) {
        headings += block.blockFormat().headingLevel() > 0 ? 1 : 0;
        quoted += FlowDecoration::bars(block.blockFormat()).isEmpty() ? 0 : 1;
        rules += FlowDecoration::isRule(block.blockFormat()) ? 1 : 0;
    }
    EXPECT_EQ(headings, 3);
    EXPECT_EQ(quoted, 1);
    EXPECT_EQ(rules, 1);
    // Display formulas are formula blocks, drawn as images (the math font is installed).
    const QList<MathBlockView*> math = view.findChildren<MathBlockView*>();
    ASSERT_EQ(math.size(), 1);
    EXPECT_EQ(math.first()->tex(), QStringLiteral("\\int_0^1 x^2 \\, dx = \\frac{1}{3}"));
    EXPECT_GT(view.height(), 600);
}

TEST(MarkdownView, BlocksOfTheirOwnKeepTheirNesting) {
    MarkdownView view;
    view.setText(QStringLiteral("> avant\n>\n> ```\n> code\n> ```\n\n1. ```\n   x\n   ```"));
    layOut(view);
    const QList<BlockSlot*> blockSlots = view.findChildren<BlockSlot*>();
    ASSERT_EQ(blockSlots.size(), 2);
    // In the quote, below its first paragraph: past the bar, 8 px down.
    EXPECT_EQ(blockSlots[0]->gap(), 8);
    EXPECT_EQ(blockSlots[0]->block()->x(), 13);
    // Opening a list item: 10 px below the quote, past the item's marker.
    EXPECT_EQ(blockSlots[1]->gap(), 10);
    EXPECT_EQ(blockSlots[1]->block()->x(), int(std::ceil(4 + 14 * 1.4 + 7)));
    EXPECT_EQ(view.findChildren<CodeBlockView*>().size(), 2);
}

// A run with no place to break a line for more than a thousand characters breaks anywhere (laying it
// out at word boundaries grows with the square of its length); ordinary text keeps word wrapping.
// Layouts probe a text at more than one width (a card's, then its column's): each width is laid out
// once, not at every probe, and the heights given stay true once the text or its font changes.
TEST(MarkdownView, ATextProbedAtTwoWidthsIsLaidOutOncePerWidth) {
    InlineTextView view;
    QFont font = view.document()->defaultFont();
    font.setPixelSize(15);
    view.document()->setDefaultFont(font);
    QString text;
    for (int index = 0; index < 12; ++index) {
        text += u"Une phrase assez longue pour passer à la ligne plus d’une fois, numéro "_s +
                QString::number(index) + u". "_s;
    }
    QTextCursor(view.document()).insertText(text);
    // What a layout at that width gives, measured on the document itself.
    const auto laidOutHeight = [&view](int width) {
        view.document()->setTextWidth(width);
        return view.topPadding() + int(std::ceil(view.document()->size().height()));
    };
    const int wide = view.heightForWidth(320);
    const int narrow = view.heightForWidth(200);
    QSignalSpy layouts(view.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    for (int probe = 0; probe < 6; ++probe) {
        EXPECT_EQ(view.heightForWidth(probe % 2 == 0 ? 320 : 200), probe % 2 == 0 ? wide : narrow);
    }
    EXPECT_EQ(layouts.count(), 0) << "both widths were laid out already";
    EXPECT_EQ(laidOutHeight(320), wide);
    EXPECT_EQ(laidOutHeight(200), narrow);
    EXPECT_GT(narrow, wide);

    // Longer text: neither width's height is the old one any more.
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    const int longerWide = view.heightForWidth(320);
    const int longerNarrow = view.heightForWidth(200);
    EXPECT_GT(longerWide, wide);
    EXPECT_EQ(laidOutHeight(320), longerWide);
    EXPECT_EQ(laidOutHeight(200), longerNarrow);

    // A larger font, the text unchanged: the same.
    (void)view.heightForWidth(320);
    font.setPixelSize(30);
    view.document()->setDefaultFont(font);
    const int largerNarrow = view.heightForWidth(200);
    EXPECT_GT(largerNarrow, longerNarrow);
    EXPECT_EQ(laidOutHeight(200), largerNarrow);
}

TEST(MarkdownView, ARunTooLongToBreakAtAWordBreaksAnywhere) {
    const int limit = InlineTextView::longestUnbrokenRun;
    QString words;
    while (words.size() < 5 * limit) {
        words += u"un mot de plus "_s;
    }
    struct Case {
        const char* name;
        QString markdown;
        QTextOption::WrapMode wrap;
    };
    const Case cases[] = {
        {"long prose", words, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run at the limit, its space included", u"Début "_s + QString(limit - 1, u'a') + u" fin"_s,
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run past the limit", u"Début "_s + QString(limit + 1, u'a') + u" fin"_s,
         QTextOption::WrapAnywhere},
        {"a blob in a second paragraph", words + u"\n\n"_s + QString(50 * limit, u'x'),
         QTextOption::WrapAnywhere},
        {"prose again", words, QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    MarkdownView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextView* run = onlyRun(view, c.markdown);
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->heightForWidth(600), 0);
        EXPECT_EQ(run->document()->defaultTextOption().wrapMode(), c.wrap);
    }
}

// A paragraph too long to be worth shaping is laid out without it, unless its text needs shaping to be
// placed (a combining mark, a joined emoji); shorter paragraphs around it keep theirs, and it copies as
// it was written.
TEST(MarkdownView, AParagraphTooLongToShapeIsLaidOutWithoutShaping) {
    const int limit = InlineTextView::longestShapedBlock;
    QString prose;
    while (prose.size() <= limit) {
        prose += u"Un mot, l’été venu. "_s;
    }
    const QString grown = prose + prose;
    const auto unshaped = [](const QTextBlock& block) {
        bool all = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            all = all && (it.fragment().charFormat().fontStyleStrategy() & QFont::PreferNoShaping) != 0;
        }
        return all;
    };
    struct Case {
        const char* name;
        QString markdown;
        QList<bool> unshapedBlocks;
    };
    const Case cases[] = {
        {"a short paragraph", u"Un mot, **gras** et *italique*."_s, {false}},
        {"a long paragraph with formatting", prose + u" **gras** et `code`"_s, {true}},
        {"a short paragraph, then a long one", u"Court.\n\n"_s + prose, {false, true}},
        {"the long paragraph grown", u"Court.\n\n"_s + grown, {false, true}},
        {"a combining mark", prose + u"e\u0301"_s, {false}},
        {"a joined emoji", prose + u"👩\u200D💻"_s, {false}},
        {"short again", u"Court."_s, {false}},
    };
    MarkdownView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InlineTextView* run = onlyRun(view, c.markdown);
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->heightForWidth(600), 0);
        QList<bool> found;
        for (QTextBlock block = run->document()->begin(); block.isValid(); block = block.next()) {
            found.append(unshaped(block));
        }
        EXPECT_EQ(found, c.unshapedBlocks);
        EXPECT_FALSE(run->toPlainText().contains(u"**"_s));
        EXPECT_TRUE(run->toPlainText().startsWith(c.markdown.left(5).remove(u'*')));
    }
}

TEST(MarkdownView, HostileTextShowsLiterallyAndRequestsNoResource) {
    MarkdownView view;
    view.setText(QString::fromUtf8(test::readFixture(QStringLiteral("markdown/hostile.md"))));
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (InlineTextView* text : view.findChildren<InlineTextView*>()) {
        spies.append(std::make_shared<QSignalSpy>(text, &InlineTextView::resourceRequested));
    }
    layOut(view);
    (void)view.grab();
    const QString text = allText(view);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>x</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=file:///etc/passwd>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<img src=\"https://exemple.ca/pixel.png\"><b>gras</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("🖼 image locale")));
    for (const auto& spy : spies) {
        EXPECT_EQ(spy->count(), 0);
    }
    // Only the mail link is a link, reduced to harmless fields.
    QStringList anchors;
    for (InlineTextView* shown : view.findChildren<InlineTextView*>()) {
        for (QTextBlock block = shown->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isAnchor()) {
                    anchors.append(it.fragment().charFormat().anchorHref());
                }
            }
        }
    }
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_TRUE(anchors.first().startsWith(QStringLiteral("mailto:a@exemple.ca")));
    EXPECT_FALSE(anchors.first().contains(QStringLiteral("attach")));
}

TEST_F(LinkOpening, ClickingAnHttpsLinkOpensItThroughTheDesktop) {
    MarkdownView view;
    view.setText(QStringLiteral("[site](https://exemple.ca/page)"));
    layOut(view, 400);
    auto* text = view.findChild<InlineTextView*>();
    ASSERT_NE(text, nullptr);
    const QPoint at = text->cursorRect(2).center() + QPoint(2, 0);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl(QStringLiteral("https://exemple.ca/page")));
}

TEST_F(LinkOpening, DraggingOverALinkSelectsWithoutOpeningAndCopiesPlainText) {
    MarkdownView view;
    view.setText(QStringLiteral("Voir [site](https://exemple.ca/page) **ici**"));
    layOut(view, 400);
    auto* text = view.findChild<InlineTextView*>();
    ASSERT_NE(text, nullptr);
    const QPoint from = text->cursorRect(6).center();
    QTest::mousePress(text, Qt::LeftButton, {}, from);
    QTest::mouseMove(text, text->cursorRect(14).center());
    QTest::mouseRelease(text, Qt::LeftButton, {}, text->cursorRect(14).center());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(text->selectedText().isEmpty());

    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Voir site ici"));
}

TEST_F(LinkOpening, ActivatingARefusedLinkOpensNothing) {
    InlineTextView text;
    emit text.anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    emit text.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit text.anchorClicked(QUrl(QStringLiteral("https:///sans-hote")));
    EXPECT_TRUE(opener.opened.isEmpty());
    emit text.anchorClicked(QUrl(QStringLiteral("mailto:a@exemple.ca?attach=/etc/passwd")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_FALSE(opener.opened.first().toString().contains(QStringLiteral("attach")));
}

TEST(MarkdownViewStreaming, GrowingTheLastChunkRebuildsOnlyIt) {
    const QString first = QStringLiteral("# Titre\n\nUn paragraphe.\n\n```python\nx = 1\n```\n\n");
    MarkdownView view;
    view.setText(first + QStringLiteral("La suite"));
    layOut(view);
    ASSERT_EQ(view.chunkCount(), 4);
    QList<ChunkView*> before;
    for (int index = 0; index < view.chunkCount(); ++index) {
        before.append(view.chunkView(index));
    }
    const QList<QWidget*> segments = view.segments();
    ASSERT_EQ(segments.size(), 3);
    const int builds = view.chunkBuilds();

    view.setText(first + QStringLiteral("La suite qui grandit"));
    EXPECT_EQ(view.chunkBuilds(), builds + 1);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(view.chunkView(index), before[index]) << index;
    }
    EXPECT_EQ(view.chunkView(3)->source(), QStringLiteral("La suite qui grandit"));
    // The widgets of the earlier chunks stay; the last text is built again.
    EXPECT_EQ(view.segments().mid(0, 2), segments.mid(0, 2));
    ASSERT_EQ(view.segments().size(), 3);
    EXPECT_EQ(qobject_cast<InlineTextView*>(view.segments()[2])->toPlainText(),
              QStringLiteral("La suite qui grandit"));

    // A new chunk after an unchanged last one builds only the new chunk, in the same text.
    ChunkView* last = view.chunkView(3);
    QWidget* lastText = view.segments()[2];
    view.setText(first + QStringLiteral("La suite qui grandit\n\nEncore"));
    EXPECT_EQ(view.chunkBuilds(), builds + 2);
    EXPECT_EQ(view.chunkView(3), last);
    EXPECT_EQ(view.chunkCount(), 5);
    EXPECT_EQ(view.segments().last(), lastText);
    EXPECT_EQ(qobject_cast<InlineTextView*>(lastText)->toPlainText(),
              QStringLiteral("La suite qui grandit\nEncore"));

    // The same text again touches nothing; a width change relayouts without rebuilding.
    view.setText(view.text());
    layOut(view, 500);
    EXPECT_EQ(view.chunkBuilds(), builds + 2);
}

// Streamed in small steps, an answer ends exactly as it is drawn when built at once.
TEST(MarkdownViewStreaming, StreamedAnswerEndsLikeOneBuiltAtOnce) {
    const QString text = QString::fromUtf8(test::readFixture(QStringLiteral("markdown/every-block.md")));
    MarkdownView streamed;
    for (qsizetype end = 1; end < text.size(); end += 23) {
        streamed.setText(text.left(end));
    }
    streamed.setText(text);
    layOut(streamed);
    MarkdownView whole;
    whole.setText(text);
    layOut(whole);

    ASSERT_EQ(streamed.segments().size(), whole.segments().size());
    for (qsizetype index = 0; index < whole.segments().size(); ++index) {
        const auto* wholeText = qobject_cast<InlineTextView*>(whole.segments()[index]);
        const auto* streamedText = qobject_cast<InlineTextView*>(streamed.segments()[index]);
        ASSERT_EQ(wholeText == nullptr, streamedText == nullptr) << index;
        EXPECT_EQ(streamed.segments()[index]->geometry(), whole.segments()[index]->geometry()) << index;
        if (wholeText == nullptr) {
            continue;
        }
        EXPECT_EQ(streamedText->toPlainText(), wholeText->toPlainText()) << index;
        ASSERT_EQ(streamedText->document()->blockCount(), wholeText->document()->blockCount()) << index;
        // Cutting the growing chunk off must leave the blocks before it as they were built.
        for (QTextBlock mine = streamedText->document()->begin(), theirs = wholeText->document()->begin();
             mine.isValid(); mine = mine.next(), theirs = theirs.next()) {
            EXPECT_TRUE(mine.blockFormat() == theirs.blockFormat()) << mine.text().toStdString();
        }
    }
    EXPECT_EQ(streamed.height(), whole.height());
}

// Streamed on screen, an answer repaints only what each step changed: every frame must still show
// what a full repaint draws (nothing stale where a chunk was cut and written again, or grew).
TEST(MarkdownViewStreaming, EveryStreamedFrameShowsWhatAFullRepaintShows) {
    const QString opening = QStringLiteral(
        "# Québec en hiver\n\nLes journées sont courtes : il faut prévoir les visites à l'intérieur en fin "
        "d'après-midi et garder le **Vieux-Québec** pour la matinée, quand la lumière est belle.\n\n");
    const QString rest = QStringLiteral(
        "- le Château Frontenac\n- la terrasse Dufferin\n\n> Une citation\n> sur deux lignes\n\n"
        "```python\nfor jour in range(2):\n    print(jour)\n```\n\nEt un dernier paragraphe qui "
        "grandit encore et encore, assez long pour passer à la ligne plusieurs fois dans la colonne.");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* view = new MarkdownView(13);
    column->addWidget(view);
    column->addStretch(1);
    window.resize(360, 900);
    view->setText(opening);
    window.show();
    test::shownFrame(window);
    // A full repaint also refreshes the backing store: frames are compared every few steps.
    for (qsizetype end = 7; end < rest.size() + 7; end += 7) {
        view->setText(opening + rest.left(end));
        const QImage shown = test::shownFrame(window);
        if (end % 35 == 0 || end >= rest.size()) {
            ASSERT_EQ(shown, test::repaintedFrame(window)) << end;
        }
    }
}

// Texts keep the glyphs they were shaped into (KeptGlyphs): a new width or a new text must draw what a
// view built for it draws, never the glyphs kept from before.
TEST(MarkdownView, KeptGlyphsGiveWayToANewWidthAndANewText) {
    const QString first = QStringLiteral(
        "Un paragraphe avec du **gras**, une formule $x^2$ et assez de mots pour passer à la ligne "
        "plusieurs fois.\n\n| Nom | Valeur |\n|---|--:|\n| alpha | 12 |\n\n```cpp\nint x = 42;\n```");
    const QString second = first + QStringLiteral("\n\nEt une suite ajoutée au texte.");
    const auto drawn = [](MarkdownView& view, int width) {
        layOut(view, width);
        return view.grab().toImage();
    };
    MarkdownView kept;
    kept.setText(first);
    ASSERT_FALSE(drawn(kept, 600).isNull());
    for (QTextBlock block = kept.findChild<InlineTextView*>()->document()->begin(); block.isValid();
         block = block.next()) {
        EXPECT_TRUE(block.layout()->cacheEnabled());
    }
    MarkdownView narrow;
    narrow.setText(first);
    EXPECT_EQ(drawn(kept, 320), drawn(narrow, 320));
    kept.setText(second);
    MarkdownView longer;
    longer.setText(second);
    EXPECT_EQ(drawn(kept, 320), drawn(longer, 320));
}

TEST(MarkdownViewStreaming, ShorterTextDropsTrailingChunks) {
    MarkdownView view;
    view.setText(QStringLiteral("a\n\nb\n\nc"));
    ASSERT_EQ(view.chunkCount(), 3);
    view.setText(QStringLiteral("a"));
    EXPECT_EQ(view.chunkCount(), 1);
    EXPECT_EQ(view.findChildren<ChunkView*>().size(), 1);
}

} // namespace
