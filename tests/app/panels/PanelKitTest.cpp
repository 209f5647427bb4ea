// The panels' building blocks on their own: a placeholder's button needs both a title and an action,
// an empty note takes no room, a row's value shrinks before it is cut.
#include "design/ChipStyle.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelRow.h"
#include "panels/PanelSection.h"
#include "panels/SourceNote.h"

#include <QApplication>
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

TEST(PanelRow, ALongValueShrinksToFourFifthsThenIsCut) {
    PanelRow row(QStringLiteral("Servi par"), QStringLiteral("openrouter/fournisseur-au-nom-tres-long"));
    const int natural = row.sizeHint().width();
    row.resize(natural, row.sizeHint().height());
    EXPECT_EQ(row.valueScale(), 1);
    EXPECT_EQ(row.displayedValue(), row.value());
    row.resize(natural - 20, row.sizeHint().height());
    EXPECT_LT(row.valueScale(), 1);
    EXPECT_GE(row.valueScale(), PanelRow::minimumValueScale);
    row.resize(natural / 2, row.sizeHint().height());
    EXPECT_EQ(row.valueScale(), PanelRow::minimumValueScale);
    EXPECT_TRUE(row.displayedValue().endsWith(QStringLiteral("…")));
    EXPECT_EQ(row.accessibleName(), "Servi par openrouter/fournisseur-au-nom-tres-long");
}

} // namespace
