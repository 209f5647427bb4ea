// The panels' building blocks on their own: a placeholder's button needs both a title and an action,
// an empty note takes no room, a row's value shrinks before it is cut, a tab's pages keep their
// placeholders while the texts stay and the loading line above them.
#include "design/ChipStyle.h"
#include "design/FigureText.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelRow.h"
#include "panels/PanelSection.h"
#include "panels/PanelStates.h"
#include "panels/SourceNote.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(PanelPlaceholder, TheButtonNeedsBothATitleAndAnAction) {
    int ran = 0;
    const auto action = [&] { ++ran; };
    EXPECT_EQ(PanelPlaceholder(QStringLiteral("doc"), QStringLiteral("Vide"), std::nullopt,
                               QStringLiteral("Réessayer"))
                  .actionButton(),
              nullptr);
    EXPECT_EQ(
        PanelPlaceholder(QStringLiteral("doc"), QStringLiteral("Vide"), std::nullopt, std::nullopt, action)
            .actionButton(),
        nullptr);
    PanelPlaceholder full(QStringLiteral("doc"), QStringLiteral("Vide"), QStringLiteral("Rien ici."),
                          QStringLiteral("Réessayer"), action);
    ASSERT_NE(full.actionButton(), nullptr);
    full.actionButton()->click();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(full.accessibleName(), "Vide, Rien ici.");
}

TEST(PanelStates, APlaceholderIsMadeAgainOnlyForNewTextsUnderTheLoadingLine) {
    QWidget host;
    int retried = 0;
    PanelStates states(host,
                       new PanelPlaceholder(QStringLiteral("doc"), QStringLiteral("Nouvelle conversation")),
                       QStringLiteral("Contexte indisponible"), [&] { ++retried; });
    auto* content = new QWidget;
    states.addPage(content);
    host.resize(300, 400);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(states.placeholder(), nullptr); // waiting

    states.showNewConversation();
    ASSERT_NE(states.placeholder(), nullptr);
    EXPECT_EQ(states.placeholder()->title(), "Nouvelle conversation");

    states.showUnavailable(QStringLiteral("Hors ligne"));
    QPointer<PanelPlaceholder> unavailable = states.placeholder();
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->title(), "Contexte indisponible");
    EXPECT_EQ(unavailable->message(), "Hors ligne");
    ASSERT_NE(unavailable->actionButton(), nullptr);
    unavailable->actionButton()->click();
    EXPECT_EQ(retried, 1);
    states.showWaiting();
    states.showUnavailable(QStringLiteral("Hors ligne"));
    EXPECT_EQ(states.placeholder(), unavailable.data());
    states.showUnavailable(QStringLiteral("Serveur indisponible"));
    EXPECT_FALSE(unavailable);
    EXPECT_EQ(states.placeholder()->message(), "Serveur indisponible");

    // A notice without a message differs from one with an empty message.
    states.showNotice(QStringLiteral("clock"), QStringLiteral("Aucun événement"), std::nullopt);
    QPointer<PanelPlaceholder> notice = states.placeholder();
    EXPECT_EQ(notice->message(), std::nullopt);
    states.showNotice(QStringLiteral("clock"), QStringLiteral("Aucun événement"), std::nullopt);
    EXPECT_EQ(states.placeholder(), notice.data());
    states.showNotice(QStringLiteral("clock"), QStringLiteral("Aucun événement"), QString());
    EXPECT_FALSE(notice);

    states.showPage(content);
    EXPECT_EQ(states.placeholder(), nullptr);
    EXPECT_TRUE(content->isVisible());
    states.setLoading(true);
    QApplication::processEvents();
    PanelLoadingLine* line = states.loadingLine();
    EXPECT_TRUE(line->active());
    EXPECT_EQ(line->geometry(), QRect(0, 0, 300, PanelLoadingLine::stripHeight));
    // Above every page, also those made after it.
    EXPECT_EQ(host.children().last(), line);
}

TEST(SourceNote, AnEmptyOrMissingTextTakesNoRoom) {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* none = new SourceNote(std::nullopt);
    auto* empty = new SourceNote(QString());
    auto* shown = new SourceNote(QStringLiteral("tokenizer (cl100k)"));
    for (SourceNote* note : {none, empty, shown}) {
        column->addWidget(note);
    }
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(none->isVisible());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(shown->isVisible());
    shown->setNote(std::nullopt);
    EXPECT_FALSE(shown->isVisible());
}

// A value is information: it shrinks to four fifths beside its label, then goes on a line of its own
// under the label, and is cut only where that whole line is too narrow for it.
TEST(PanelRow, ALongValueShrinksThenGoesUnderItsLabelThenIsCut) {
    PanelRow row(QStringLiteral("Servi par"), QStringLiteral("openrouter/fournisseur-au-nom-tres-long"));
    const int natural = row.sizeHint().width();
    const int line = row.sizeHint().height();
    row.resize(natural, row.heightForWidth(natural));
    EXPECT_EQ(row.valueScale(), 1);
    EXPECT_EQ(row.displayedValue(), row.value());
    EXPECT_FALSE(row.valueUnder());
    row.resize(natural - 20, row.heightForWidth(natural - 20));
    EXPECT_LT(row.valueScale(), 1);
    EXPECT_GE(row.valueScale(), PanelRow::minimumValueScale);
    EXPECT_FALSE(row.valueUnder());
    EXPECT_EQ(row.height(), line);
    const int valueWidth = int(std::ceil(FigureText::width(row.value(), PanelRow::valueFont())));
    row.resize(valueWidth, row.heightForWidth(valueWidth));
    EXPECT_TRUE(row.valueUnder());
    EXPECT_EQ(row.displayedValue(), row.value());
    EXPECT_EQ(row.height(), 2 * line);
    row.resize(natural / 2, row.heightForWidth(natural / 2));
    EXPECT_TRUE(row.valueUnder());
    EXPECT_EQ(row.valueScale(), PanelRow::minimumValueScale);
    EXPECT_TRUE(row.displayedValue().endsWith(QStringLiteral("…")));
    EXPECT_EQ(row.accessibleName(), "Servi par openrouter/fournisseur-au-nom-tres-long");
}

} // namespace
