// The source cards under an answer: their header, titles and tooltips, and that a refused address
// opens nothing while its link can still be copied.
#include "chat/SourceCards.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Builds rows of source cards from hand-made citations and checks what they show, open, copy and
// scroll. Text is read straight from the cards; opening is watched through `UrlCatcher`, which
// takes the place of the desktop's handlers for as long as it lives. The layout and wheel tests
// show the row in a window, since they depend on real sizes and on events sent to the scroll
// area's viewport.
Citation cite(const QString& url, std::optional<QString> title = std::nullopt,
              std::optional<QString> snippet = std::nullopt) {
    return Citation{url, std::move(title), std::move(snippet)};
}

// Records what would have been opened in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Handlers are registered for the whole process and called by slot name, hence the `open` slot
    // and Q_OBJECT. Schemes that should be refused are caught too, so that one let through is
    // recorded instead of reaching the desktop.
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "javascript", "file", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~UrlCatcher() override {
        // Must name the same schemes as the constructor, or a handler would outlast its test.
        for (const char* scheme : {"http", "https", "javascript", "file", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(SourceCardsRow, CountsAndNamesTheSources) {
    EXPECT_EQ(SourceCards::headerText(1), u"1 source"_s);
    EXPECT_EQ(SourceCards::headerText(2), u"2 sources"_s);
    SourceCards cards({cite(u"https://www.Exemple.ca/a"_s, u"  \n "_s),
                       cite(u"https://b.org/x"_s, u" Titre "_s), cite(u"notes/locales"_s)});
    ASSERT_EQ(cards.cards().size(), 3);
    SourceCard* blank = cards.cards()[0];
    EXPECT_EQ(blank->index(), 1);
    EXPECT_EQ(blank->shownTitle(), u"exemple.ca"_s) << "a blank title shows the host";
    EXPECT_EQ(blank->accessibleName(), u"Source 1\u00a0:   \n , exemple.ca"_s)
        << "the label speaks the title as is";
    EXPECT_EQ(cards.cards()[1]->shownTitle(), u"Titre"_s);
    EXPECT_EQ(cards.cards()[2]->shownTitle(), u"notes/locales"_s) << "no host: the whole address";
    EXPECT_EQ(blank->sizeHint().width(), SourceCard::cardWidth);
    EXPECT_EQ(blank->sizeHint().height(), cards.cards()[1]->sizeHint().height());
}

TEST(SourceCardsRow, CutsTheSnippetOfTheTooltip) {
    EXPECT_EQ(SourceCard::toolTipText(cite(u"https://a.ca"_s)), u"https://a.ca"_s);
    // The accented letter is two code units but one character, the 280th. A cut at 280 code units
    // would keep the `e` and lose its accent; the expected text keeps both, 281 units, and drops
    // `après`.
    const QString snippet = QString(279, u'x') + u"e\u0301"_s + u"après"_s;
    EXPECT_EQ(SourceCard::toolTipText(cite(u"https://a.ca"_s, {}, snippet)),
              u"https://a.ca\n\n"_s + QString(279, u'x') + u"e\u0301"_s);
}

TEST(SourceCardsRow, OpensOnlyWhatThePolicyAcceptsAndCopiesTheRawLink) {
    UrlCatcher catcher;
    SourceCards cards({cite(u"https://a.ca/page"_s), cite(u"javascript:alert(1)"_s)});
    // The accepted address goes first: it proves that the catcher works, so the count staying at 1
    // afterwards means a refusal. The refused card is tried both by click and by a direct call.
    cards.cards()[0]->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(u"https://a.ca/page"_s));
    cards.cards()[1]->click();
    cards.cards()[1]->openSource();
    EXPECT_EQ(catcher.opened.size(), 1) << "a refused scheme opens nothing";
    cards.cards()[1]->copyLink();
    EXPECT_EQ(QApplication::clipboard()->text(), u"javascript:alert(1)"_s);
}

// The sources of a streaming answer come one at a time: the row on screen, made again for the second,
// measured its new cards before they showed and stood 2 px high.
TEST(SourceCardsRow, TheRowOnScreenCoversTheCardsOfNewSources) {
    SourceCards cards({cite(u"https://a.ca/x"_s, u"A"_s)});
    cards.resize(500, 120);
    cards.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cards));
    cards.setCitations({cite(u"https://a.ca/x"_s, u"A"_s), cite(u"https://b.ca/y"_s, u"B"_s)});
    ASSERT_EQ(cards.cards().size(), 2);
    const int cardHeight = cards.cards()[0]->sizeHint().height();
    EXPECT_EQ(cards.scrollArea()->height(), cardHeight + 2) << "the cards and their 1 px margins";
    for (SourceCard* card : cards.cards()) {
        // In Qt a child added to a parent already on screen stays hidden until it is shown, so the
        // new cards have to be shown explicitly.
        EXPECT_FALSE(card->isHidden());
    }
}

TEST(SourceCardsRow, ScrollsSidewaysWithShiftAndLetsAPlainWheelGoOn) {
    QList<Citation> many;
    for (int index = 0; index < 12; ++index) {
        many.append(cite(u"https://site%1.ca"_s.arg(index), u"Page %1"_s.arg(index)));
    }
    SourceCards cards(many);
    cards.resize(400, 120);
    cards.show();
    QScrollBar* bar = cards.scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "many sources overflow the row, which never wraps";
    QWidget* viewport = cards.scrollArea()->viewport();
    const QPointF point(20, 20);
    // A delta of -120 is one notch down. Both events have the same vertical delta and differ in
    // the Shift modifier alone, so the sideways move can come from nothing else.
    QWheelEvent plain(point, viewport->mapToGlobal(point), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // `sendEvent` delivers before it returns, so the bar and the event's accepted flag can be read
    // at once.
    QApplication::sendEvent(viewport, &plain);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(plain.isAccepted()) << "the transcript scrolls on";
    QWheelEvent shifted(point, viewport->mapToGlobal(point), {}, {0, -120}, Qt::NoButton, Qt::ShiftModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &shifted);
    EXPECT_GT(bar->value(), 0);
}

} // namespace
} // namespace parlane::test

#include "SourceCardsTest.moc"
