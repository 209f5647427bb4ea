// The Markdown view over built widgets: block kinds and their sizes, list markers, links opened only
// through the policy, hostile text shown literally with no resource requested, and streaming that
// rebuilds only the chunk that changed.
#include "chat/MarkdownView.h"
#include "chat/MathBlockView.h"
#include "MarkdownTestSupport.h"
#include "chat/BlockView.h"
#include "chat/ChunkView.h"
#include "chat/CodeBlockView.h"
#include "chat/InlineTextView.h"
#include "chat/ListMarker.h"
#include "chat/TableBlockView.h"
#include "design/DesignTokens.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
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

struct HeadingCase {
    int level;
    qreal factor;
    int topPadding;
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, SizeAndPaddingFollowTheClampedLevel) {
    const HeadingCase& c = GetParam();
    QWidget parent;
    QWidget* built = BlockView::make(MDBlock::heading(c.level, {MDInline::makeText(QStringLiteral("Titre"))}),
                                     BlockContext{20, false}, &parent);
    auto* view = qobject_cast<InlineTextView*>(built);
    ASSERT_NE(view, nullptr);
    const auto format = test::formatOf(*view->document(), QStringLiteral("Titre"));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->font().pixelSize(), DesignTokens::uiFont(20 * c.factor).pixelSize());
    EXPECT_EQ(format->font().weight(), QFont::DemiBold);
    EXPECT_EQ(view->topPadding(), c.topPadding);
    const int height = view->heightForWidth(400);
    EXPECT_EQ(height - c.topPadding, int(std::ceil(view->document()->size().height())));
}

INSTANTIATE_TEST_SUITE_P(Levels, Headings,
                         ::testing::Values(HeadingCase{0, 1.45, 6}, HeadingCase{1, 1.45, 6},
                                           HeadingCase{2, 1.28, 6}, HeadingCase{3, 1.14, 2},
                                           HeadingCase{4, 1.05, 2}, HeadingCase{6, 1.0, 2},
                                           HeadingCase{9, 1.0, 2}));

TEST(MarkdownView, OrderedListFromSevenAlignsItsDots) {
    MarkdownView view;
    view.setText(QStringLiteral("7. sept\n8. huit\n9. neuf\n10. dix"));
    layOut(view);
    const QList<ListMarker*> markers = view.findChildren<ListMarker*>();
    ASSERT_EQ(markers.size(), 4);
    QStringList texts;
    for (ListMarker* marker : markers) {
        texts.append(marker->text());
        EXPECT_GE(marker->width(), int(14 * 1.4));
        EXPECT_EQ(marker->mapTo(&view, QPoint(marker->width(), 0)).x(),
                  markers.first()->mapTo(&view, QPoint(markers.first()->width(), 0)).x());
    }
    EXPECT_EQ(texts, (QStringList{"7.", "8.", "9.", "10."}));
}

TEST(MarkdownView, TaskAndBulletMarkers) {
    MarkdownView view;
    view.setText(QStringLiteral("- [x] fait\n- [ ] pas fait\n\n* puce"));
    layOut(view);
    const QList<ListMarker*> markers = view.findChildren<ListMarker*>();
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0]->kind(), ListMarker::Kind::Task);
    EXPECT_EQ(markers[0]->accessibleName(), QStringLiteral("Fait"));
    EXPECT_EQ(markers[0]->symbolName(), QStringLiteral("checkmark.square.fill"));
    EXPECT_EQ(markers[1]->accessibleName(), QStringLiteral("À faire"));
    EXPECT_EQ(markers[1]->symbolName(), QStringLiteral("square"));
    EXPECT_EQ(markers[2]->text(), QStringLiteral("•"));
    EXPECT_EQ(markers[2]->width(), int(std::ceil(14 * 0.9)));
}

TEST(MarkdownView, EveryBlockKindGetsItsWidget) {
    MarkdownView view;
    view.setText(QString::fromUtf8(test::readFixture(QStringLiteral("markdown/every-block.md"))));
    layOut(view);
    EXPECT_EQ(view.findChildren<CodeBlockView*>().size(), 3);
    EXPECT_EQ(view.findChildren<TableBlockView*>().size(), 1);
    EXPECT_FALSE(view.findChildren<QWidget*>(QStringLiteral("markdown-quote")).isEmpty());
    EXPECT_EQ(view.findChildren<InlineTextView*>(QStringLiteral("markdown-heading")).size(), 3);
    // Display formulas are formula blocks, drawn as images (the math font is installed).
    const QList<MathBlockView*> math = view.findChildren<MathBlockView*>();
    ASSERT_EQ(math.size(), 1);
    EXPECT_EQ(math.first()->tex(), QStringLiteral("\\int_0^1 x^2 \\, dx = \\frac{1}{3}"));
    EXPECT_GT(view.height(), 600);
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
    const int builds = view.chunkBuilds();

    view.setText(first + QStringLiteral("La suite qui grandit"));
    EXPECT_EQ(view.chunkBuilds(), builds + 1);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(view.chunkView(index), before[index]) << index;
    }
    EXPECT_NE(view.chunkView(3), before[3]);

    // A new chunk after an unchanged last one builds only the new chunk.
    ChunkView* last = view.chunkView(3);
    view.setText(first + QStringLiteral("La suite qui grandit\n\nEncore"));
    EXPECT_EQ(view.chunkBuilds(), builds + 2);
    EXPECT_EQ(view.chunkView(3), last);
    EXPECT_EQ(view.chunkCount(), 5);

    // The same text again touches nothing; a width change relayouts without rebuilding.
    view.setText(view.text());
    layOut(view, 500);
    EXPECT_EQ(view.chunkBuilds(), builds + 2);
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
