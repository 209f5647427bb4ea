// The details of an answer: the billing rule, the grid's rows and the parameters not applied; the
// details button and its popover.
#include "RowFixture.h"

#include "catalog/PopoverFrame.h"
#include "chat/AssistantActionBar.h"
#include "chat/DetailsButton.h"
#include "chat/MessageDetails.h"
#include "design/Hairline.h"
#include "design/TokenLabel.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Builds an answer with a chosen mix of billing facts. exactCost has three states: unset, true and
// false. The cost reported inside the usage is 0.004 and the message's own is 0.0042, so a row
// showing 0.004200 proves which of the two is displayed.
Message costed(std::optional<bool> exactCost, bool usageCost, std::optional<double> cost = 0.0042) {
    Message message;
    message.id = u"msg_1"_s;
    message.role = MessageRole::Assistant;
    message.exactCost = exactCost;
    message.costUsd = cost;
    TokenUsage usage;
    usage.input = 1200;
    usage.output = 30;
    if (usageCost) {
        usage.costUsd = 0.004;
    }
    message.usage = usage;
    return message;
}

// Joins label and value of the first row whose label begins with "Coût", which covers the billed,
// estimated and local wordings in one lookup. Without such a row it returns an empty string.
QString costLabel(const QList<MessageDetails::Row>& rows) {
    for (const MessageDetails::Row& row : rows) {
        if (row.label.startsWith(u"Coût"_s)) {
            return row.label + u" = "_s + row.value;
        }
    }
    return {};
}

TEST(MessageDetailsRules, FollowsTheBillingRule) {
    const QString billed = u"Coût facturé\u00a0: montant rapporté par le fournisseur pour cette requête."_s;
    const QString estimated = u"Coût estimé\u00a0: jetons × prix du catalogue."_s;
    const QString local = u"Inférence locale Orchane AI\u00a0: aucune facturation à la requête."_s;
    struct Case {
        const char* name;
        std::optional<bool> exactCost;
        bool usageCost;
        QString route;
        QString label;
        QString note;
    };
    // The cases fix an order of precedence: a local route wins over everything, then the explicit
    // flag, and only when that is unset does a cost reported in the usage decide between billed
    // and estimated.
    const Case cases[] = {
        {"no flag, no reported cost", std::nullopt, false, u"direct"_s, u"Coût estimé = 0.004200 $"_s,
         estimated},
        {"no flag, reported cost", std::nullopt, true, u"direct"_s, u"Coût facturé = 0.004200 $"_s, billed},
        {"exact without a report", true, false, u"openrouter"_s, u"Coût facturé = 0.004200 $"_s, billed},
        {"exact with a report", true, true, u"direct"_s, u"Coût facturé = 0.004200 $"_s, billed},
        // The server's explicit word decides over a reported amount.
        {"not exact, reported cost", false, true, u"direct"_s, u"Coût estimé = 0.004200 $"_s, estimated},
        {"not exact, no report", false, false, u"direct"_s, u"Coût estimé = 0.004200 $"_s, estimated},
        {"local, exact", true, true, u"local"_s, u"Coût = 0 $ (local)"_s, local},
        {"local, nothing", std::nullopt, false, u"local"_s, u"Coût = 0 $ (local)"_s, local},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Message message = costed(row.exactCost, row.usageCost);
        EXPECT_EQ(costLabel(MessageDetails::rows(message, row.route)), row.label);
        EXPECT_EQ(MessageDetails::costNote(message, row.route), row.note);
    }
    // A remote answer without a cost has no cost row, and an estimated note.
    const Message free = costed(std::nullopt, false, std::nullopt);
    // No row at all is expected here, rather than a row showing zero.
    EXPECT_EQ(costLabel(MessageDetails::rows(free, u"direct"_s)), QString());
    EXPECT_EQ(MessageDetails::costNote(free, u"direct"_s), estimated);
}

TEST(MessageDetailsRules, WritesTokensAndTimings) {
    Message message = costed(true, true);
    // Zero cached tokens must add nothing to the input row, while the 5 reasoning tokens are
    // mentioned in the output row. Setting cached to 5 at the end of the test brings the suffix
    // back.
    message.usage->cached = 0;
    message.usage->reasoning = 5;
    message.ttftMs = 120;
    message.latencyMs = 2400;
    message.stopReason = u"stop"_s;
    Routing routing;
    routing.servedBy = u"anthropic"_s;
    message.routing = routing;
    const QList<MessageDetails::Row> rows = MessageDetails::rows(message, u"direct"_s);
    // The order counts as well as the content, because rows are compared by index. Durations
    // change unit with their size: 120 stays in milliseconds, 2400 becomes 2.4 s.
    const QList<MessageDetails::Row> expected = {
        {u"Servi par"_s, u"Anthropic"_s},
        {u"Entrée"_s, u"1\u00a0200 jetons"_s},
        {u"Sortie"_s, u"30 jetons (dont 5 de raisonnement)"_s},
        {u"Coût facturé"_s, u"0.004200 $"_s},
        {u"Premier jeton"_s, u"120 ms"_s},
        {u"Durée"_s, u"2.4 s"_s},
        {u"Fin"_s, u"stop"_s},
    };
    // Must stop on a mismatch, as the loop indexes both lists by the same position.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].label, expected[index].label);
        // The locale's grouping may be a no-break or a narrow no-break space.
        QString value = rows[index].value;
        value.replace(u'\u202f', u'\u00a0');
        EXPECT_EQ(value, expected[index].value);
    }
    message.usage->cached = 5;
    // Index 1 is the input row, after the provider.
    EXPECT_TRUE(MessageDetails::rows(message, u"direct"_s)[1].value.endsWith(u" (dont 5 en cache)"_s));
}

class MessageDetailsView : public RowFixture {};

TEST_F(MessageDetailsView, ShowsIgnoredParametersOnlyWhenThereAreSome) {
    Message shown = message(u"answer-every-part.json"_s);
    ModelIdentity identity;
    identity.route = u"direct"_s;
    // The hairline count stands for the ignored parameters' section: none when the list is empty,
    // one when it has an entry.
    const auto hairlines = [](const QWidget& view) { return view.findChildren<Hairline*>().size(); };
    shown.settings = JSONValue::parse(R"({"applied":{"applied":{"temperature":0.2},"ignored":[]}})");
    EXPECT_EQ(hairlines(MessageDetails(shown, identity)), 0);
    shown.settings = JSONValue::parse(
        R"({"applied":{"applied":{},"ignored":[{"param":"effort","requested":"high","reason":"non pris en charge"}]}})");
    // Kept in a variable, unlike the view above, since its labels are read further down.
    MessageDetails withIgnored(shown, identity);
    EXPECT_EQ(hairlines(withIgnored), 1);
    QStringList texts;
    for (const TokenLabel* label : withIgnored.findChildren<TokenLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(u"effort non appliqué"_s));
    EXPECT_TRUE(texts.contains(u"non pris en charge"_s));
    // Only the grid's values can be selected.
    for (const TokenLabel* label : withIgnored.findChildren<TokenLabel*>()) {
        const bool selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        // Compares both ways: grid values must be selectable, and labels with another name must
        // not be.
        EXPECT_EQ(selectable, label->objectName() == u"details-value"_s) << label->text().toStdString();
    }
}

TEST_F(MessageDetailsView, TheButtonShowsWhenThereIsSomethingToExplain) {
    Message remote = costed(std::nullopt, false, std::nullopt);
    // With neither usage nor cost, a remote answer has nothing to explain and the button stays
    // hidden. The same message on the local route still shows it, to say that it cost nothing.
    remote.usage.reset();
    EXPECT_FALSE(DetailsButton::isShown(remote, u"direct"_s));
    EXPECT_TRUE(DetailsButton::isShown(remote, u"local"_s));
    EXPECT_EQ(DetailsButton::texts(remote, u"local"_s), QStringList{u"local · 0 $"_s});
    const Message full = costed(true, true);
    // The button shortens what the popover spells out: 1200 tokens become 1.2k, and the cost has
    // four decimals instead of six.
    EXPECT_EQ(DetailsButton::texts(full, u"direct"_s), (QStringList{u"1.2k → 30"_s, u"0.0042 $ facturé"_s}));

    AssistantActionBar bar(store, toasts);
    RowInput shown = input(full);
    bar.setInput(shown);
    bar.resize(600, 30);
    bar.show();
    ASSERT_FALSE(bar.detailsButton()->isHidden());
    bar.detailsButton()->click();
    ASSERT_TRUE(bar.detailsButton()->isOpen());
    // The popover's content is reached only once it is open, hence the ASSERT on isOpen before
    // this cast.
    auto* details = qobject_cast<MessageDetails*>(bar.detailsButton()->popover()->content());
    ASSERT_NE(details, nullptr);
    // Input, output and cost: costed() sets no provider, timing or stop reason, so no other row
    // appears.
    EXPECT_EQ(details->grid()->rowCount(), 3);
    bar.detailsButton()->popover()->close();
    // Lets events queued by closing run before the button's state is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.detailsButton()->isOpen());
}

} // namespace
} // namespace parlane::test
