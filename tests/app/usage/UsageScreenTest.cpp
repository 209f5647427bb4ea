// The usage screen on real widgets against the devserver: when it loads and what it asks for, the
// body in each state with the error banner and its retry, the sections a report shows, the limits
// editor from opening to the saved and reloaded gauges (a refusal keeping it open, a save that ends
// after its editor was reopened leaving the new one alone), and a conversation row opening its chat.
#include "UsageScreenFixture.h"

#include "design/Banner.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "support/TestSupport.h"
#include "usage/BudgetCard.h"
#include "usage/BudgetEditor.h"
#include "usage/ConversationCostRow.h"
#include "usage/SpendingChart.h"
#include "usage/SpendingGauge.h"
#include "usage/UsageHead.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Body = UsageScreen::Body;

namespace {

// Adds the editor's steps to the shared fixture. A test chooses what the devserver answers before
// open(), because open() sends the first request and waits for it to end. From then on the tests
// act through clicks and keys, and read back the widgets, the model or the requests the devserver
// received.
class UsageScreenTest : public UsageScreenFixture {
protected:
    // Opens the editor as a user does, through the button on the page. GoogleTest's ASSERT macros
    // need a function returning void, so this one can only use EXPECT and the test goes on after a
    // failure here.
    BudgetEditor* openEditor() {
        QPushButton* edit = find<QPushButton>(u"usage-edit-budget"_s);
        EXPECT_NE(edit, nullptr);
        edit->click();
        QApplication::processEvents();
        EXPECT_TRUE(screen->showBudgetEditor());
        return screen->budgetEditor();
    }
    // Selects the old text first so the keys replace it: without that, typing 250 into a field
    // holding 40 would leave both numbers in it. The keys go in one at a time, so the field
    // handles them like real typing.
    void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Polls the model's saving flag, so the save must already be started: called earlier, this
    // returns at once and proves nothing. The last processEvents() lets widgets catch up with the
    // finished save before the test reads them.
    void waitUntilSaved() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->model().savingBudget(); }, patience(20'000)));
        QApplication::processEvents();
    }
};

TEST_F(UsageScreenTest, LoadsOnceWhenShownThenOnEachChangeOfWhatItAsks) {
    area().serve({"full"});
    open();
    // open() has waited for the load to end, so a second request sent while the screen was being
    // built would be counted here.
    EXPECT_EQ(usageRequests(), 1u);
    EXPECT_EQ(screen->body(), Body::report);
    EXPECT_EQ(lastUsageQuery().find("provider"), std::string::npos);
    UsageHead* head = screen->head();
    EXPECT_FALSE(head->fromPicker()->isVisible());

    // "Personnalisé": a load at once, over today and the thirteen days before it.
    head->periodPicker()->segment(4)->click();
    // The counts run on from the first load and are not cleared in this test. waitForRequests()
    // also checks for equality after the load, so 2 means that the one click sent exactly one
    // request.
    waitForRequests(2);
    EXPECT_TRUE(head->fromPicker()->isVisible());
    EXPECT_EQ(head->fromPicker()->date(), QDate::currentDate().addDays(-13));
    EXPECT_EQ(head->toPicker()->date(), QDate::currentDate());
    EXPECT_EQ(head->toPicker()->maximumDate(), QDate::currentDate());
    // The days picked are local ones, and the request carries instants: the range starts at local
    // midnight, converted to UTC. At UTC+1, a range starting on 2 December begins at 23:00 UTC on
    // 1 December.
    const UsageViewModel::Range custom = screen->model().requestRange({}, QTimeZone::systemTimeZone());
    EXPECT_EQ(custom.from, QDate::currentDate().addDays(-13).startOfDay().toUTC());

    // Moving a day loads again; the other picker's bound follows.
    head->fromPicker()->setDate(QDate::currentDate().addDays(-3));
    waitForRequests(3);
    EXPECT_EQ(head->toPicker()->minimumDate(), QDate::currentDate().addDays(-3));

    // A provider: sent by its id; all providers: none sent.
    head->providerPicker()->setCurrentIndex(head->providerPicker()->findData(u"anthropic"_s));
    waitForRequests(4);
    // The ampersands on both sides pin the whole parameter, so a longer id that merely starts with
    // the same letters would not match.
    EXPECT_NE(lastUsageQuery().find("&provider=anthropic&"), std::string::npos) << lastUsageQuery();
    head->providerPicker()->setCurrentIndex(0);
    waitForRequests(5);
    EXPECT_EQ(lastUsageQuery().find("provider"), std::string::npos);
    EXPECT_EQ(lastUsageQuery().find("model"), std::string::npos);

    // Back to a preset: the days are hidden, and a day changed meanwhile asks nothing.
    head->periodPicker()->segment(0)->click();
    waitForRequests(6);
    // Taken once the sixth load is over, so a higher count afterwards can only come from the
    // setCustomTo() call below.
    const size_t sent = recording.sentTo("/api/usage").size();
    screen->model().setCustomTo(QDate::currentDate().addDays(-1));
    // A load that was put off to the event loop gets its chance to go out before the second count.
    // Without this the check could pass too early.
    runQueued();
    EXPECT_EQ(recording.sentTo("/api/usage").size(), sent);
    EXPECT_FALSE(head->fromPicker()->isVisible());
}

TEST_F(UsageScreenTest, TheBodyInEachStateWithTheBannerAndItsRetry) {
    // The 300 ms delay keeps the request running long enough to check the loading state below.
    area().serveNext({"error", 300ms});
    // Built by hand because open() waits for the load to end, and the loading body would be gone
    // by then.
    screen = std::make_unique<UsageScreen>(UsageViewModel::Services{*client, *catalog, toasts}, window);
    screen->show();
    QApplication::processEvents();
    EXPECT_EQ(screen->body(), Body::loading);
    EXPECT_TRUE(screen->head()->loadingLabel()->isVisible());
    EXPECT_FALSE(screen->head()->refreshButton()->isEnabled());
    waitUntilLoaded();

    // A failure without a report: the banner alone.
    EXPECT_EQ(screen->body(), Body::nothing);
    ASSERT_NE(screen->banner(), nullptr);
    EXPECT_EQ(screen->banner()->text(),
              u"Impossible de charger l'utilisation : Le rapport d'utilisation n'a pas pu être calculé."_s);
    EXPECT_TRUE(screen->head()->refreshButton()->isEnabled());

    // "Réessayer" hides the banner while it loads; the report comes.
    area().serveNext({"zero", 300ms});
    screen->banner()->actionButton()->click();
    QApplication::processEvents();
    // The second answer is delayed too, so this looks at the screen while the retry is still
    // running.
    EXPECT_EQ(screen->banner(), nullptr);
    waitUntilLoaded();
    EXPECT_EQ(screen->body(), Body::report);
    // The list is compared in order: a report without requests puts the placeholder between the
    // budget and the note.
    EXPECT_EQ(
        UsageReportView::sections(*screen->model().report()),
        (QList<UsageReportView::Section>{UsageReportView::Section::budget, UsageReportView::Section::noUsage,
                                         UsageReportView::Section::note}));
    auto* empty = screen->reportView()->findChild<EmptyStateView*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), u"Aucune utilisation sur cette période"_s);

    // A failed reload keeps the report under the banner.
    area().serveNext({"not-json"});
    // This answer arrives but cannot be read as a report, unlike the error at the start of the
    // test. The body stays on the report already loaded, and the message names the endpoint.
    screen->head()->refreshButton()->click();
    waitUntilLoaded();
    EXPECT_EQ(screen->body(), Body::report);
    ASSERT_NE(screen->banner(), nullptr);
    EXPECT_TRUE(screen->banner()->text().endsWith(u"Réponse inattendue du serveur (/api/usage)."_s));
}

TEST_F(UsageScreenTest, AFullReportShowsItsSectionsReadably) {
    area().serve({"full"});
    open();
    UsageReportView* view = screen->reportView();
    ASSERT_NE(view, nullptr);
    BudgetCard* budget = view->budgetCard();
    // 1.92 of 5.00 is 38.4 %, written as 38 and under the 75 % alert. For the month, 31.45 of
    // 40.00 is 78.6 %, past the alert, so the text names the threshold instead of the share.
    EXPECT_EQ(budget->todayGauge()->accessibleName(),
              u"Aujourd'hui : 1.92 $ sur 5.00 $. 38 % de la limite · alerte à 75 %"_s);
    EXPECT_EQ(budget->monthGauge()->accessibleName(),
              u"Ce mois : 31.45 $ sur 40.00 $. Seuil d'alerte (75 %) dépassé"_s);

    auto* chart = view->findChild<SpendingChart*>();
    ASSERT_NE(chart, nullptr);
    QAccessibleInterface* chartElement = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(chartElement, nullptr);
    EXPECT_EQ(chartElement->role(), QAccessible::Chart);
    // Assistive technology sees one child per bar segment, not one per day or per provider.
    EXPECT_EQ(chartElement->childCount(), chart->bars().segments.size());
    EXPECT_EQ(chartElement->child(0)->text(QAccessible::Name), u"16 nov., Anthropic"_s);
    EXPECT_TRUE(chartElement->child(0)->text(QAccessible::Description).endsWith(u" requêtes"_s));
    EXPECT_EQ(chart->series().size(), 5);

    const QList<ConversationCostRow*> rows = view->findChildren<ConversationCostRow*>();
    ASSERT_EQ(rows.size(), 6);
    // The top row fills its bar although other rows cost something too, so the fraction is taken
    // against the highest cost and not against the total.
    EXPECT_EQ(rows[0]->fraction(), 1);
    EXPECT_EQ(rows[3]->accessibleName(), u"Sans titre : 0.91 $, 11 requêtes. Ouvrir la conversation"_s);
}

TEST_F(UsageScreenTest, ARowOpensItsConversationInTheWindow) {
    area().serve({"full"});
    open();
    // Starts from the usage page, so that the move to the chat at the end is a real change of
    // destination.
    window.setDestination(Destination::library(LibrarySection::usage));
    const QList<ConversationCostRow*> rows = screen->reportView()->findChildren<ConversationCostRow*>();
    ASSERT_FALSE(rows.isEmpty());
    // The click point is worked out from the row's size, so the layout must have given it a height
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[1]->height() > 0; }, patience()))
        << "the rows were never laid out";
    // Anywhere on the row, gaps included.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(rows[1]->width() - 100, rows[1]->height() / 2));
    EXPECT_TRUE(window.destination().isLibrary()); // not from inside the click
    QApplication::processEvents();
    EXPECT_EQ(window.destination(), Destination::chat(u"conv_beta"_s));
}

TEST_F(UsageScreenTest, SavingTheLimitsSendsThemReloadsTheGaugesAndToasts) {
    area().serve({"full"});
    open();
    BudgetEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->dailyField()->text(), u"5"_s);
    EXPECT_EQ(editor->monthlyField()->text(), u"40"_s);
    EXPECT_EQ(editor->alertLabel(), u"75 %"_s);
    // The slider counts in steps of five percent: position 15 stands for 75 %.
    EXPECT_EQ(editor->alertSlider()->value() * 5, 75);

    // A decimal comma is accepted, and 12,5 is sent as 12.5. The negative month limit below is
    // sent as 0, which the gauge then reports as no limit.
    type(editor->dailyField(), u"12,5"_s);
    type(editor->monthlyField(), u"-3"_s);
    // Drops what was received so far, so that the first settings request found below is the one
    // from this save.
    server.state().clearRequests();
    // Return in a field saves just as the button does. The label and the disabled button are
    // checked before events run again, so the saving state must be set at once.
    QTest::keyClick(editor->monthlyField(), Qt::Key_Return);
    EXPECT_EQ(editor->saveButton()->text(), u"Enregistrement…"_s);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    waitUntilSaved();

    const auto patches = server.state().requestsTo("/api/settings");
    ASSERT_FALSE(patches.empty());
    EXPECT_EQ(patches.front().body,
              R"({"key":"spending","value":{"alertAtPercent":75,"dailyLimitUsd":12.5,"monthlyLimitUsd":0}})");
    EXPECT_FALSE(screen->showBudgetEditor());
    // The flag falls as soon as the save succeeds, while the widget itself may go a little later,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->budgetEditor() == nullptr; }, patience()));
    // The gauges show the reloaded limits: 1.92 of 12.50 is 15.36 %, written as 15.
    EXPECT_EQ(screen->reportView()->budgetCard()->todayGauge()->accessibleName(),
              u"Aujourd'hui : 1.92 $ sur 12.50 $. 15 % de la limite · alerte à 75 %"_s);
    EXPECT_EQ(screen->reportView()->budgetCard()->monthGauge()->accessibleName(),
              u"Ce mois : 31.45 $. Aucune limite définie"_s);
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->text, u"Limites de dépenses enregistrées"_s);
}

TEST_F(UsageScreenTest, TheThresholdIsSentAsStoredUntilTheSliderMoves) {
    area().serve({"full"});
    open();
    std::optional<bool> saved;
    // Goes through the model because the slider moves in steps of five and could not produce 83.
    // The optional tells a save still running from one that has ended, whatever its result.
    screen->model().saveBudget({*client, *catalog, toasts}, 5, 40, 83, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
    QApplication::processEvents();

    BudgetEditor* editor = openEditor();
    EXPECT_EQ(editor->alertLabel(), u"83 %"_s);
    server.state().clearRequests();
    editor->saveButton()->click();
    waitUntilSaved();
    // The comma after 83 closes the number, so 830 would not match.
    EXPECT_NE(server.state().requestsTo("/api/settings").front().body.find(R"("alertAtPercent":83,)"),
              std::string::npos);

    // The save closed the previous editor, so its pointer must not be used again.
    editor = openEditor();
    // 83 lies between two steps and the slider stands at the nearest, 17 for 85 %. One step more
    // gives 18, so 90 %. Only this move replaces the stored 83.
    editor->alertSlider()->setValue(editor->alertSlider()->value() + 1);
    EXPECT_EQ(editor->alertLabel(), u"90 %"_s);
    EXPECT_EQ(editor->alert(), 90);
}

TEST_F(UsageScreenTest, ARefusedSaveLeavesTheEditorOpenWithItsValues) {
    area().serve({"full"});
    open();
    area().refuseSpendingLimits(true);
    BudgetEditor* editor = openEditor();
    type(editor->dailyField(), u"9"_s);
    editor->saveButton()->click();
    waitUntilSaved();
    EXPECT_TRUE(screen->showBudgetEditor());
    // It must be the same editor object: one built anew would start from the stored limit of 5 and
    // lose the 9 typed here.
    ASSERT_EQ(screen->budgetEditor(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->dailyField()->text(), u"9"_s);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(editor->saveButton()->text(), u"Enregistrer"_s);
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_TRUE(toasts.current()->isError);
}

// A save that ends after its editor was closed and opened again must not close the new editor and
// drop what was typed in it.
TEST_F(UsageScreenTest, ASaveClosesOnlyTheEditorThatStartedIt) {
    area().serve({"full"});
    open();
    BudgetEditor* first = openEditor();
    // Holds the settings answer for 700 ms, long enough to close the first editor and open the
    // second while the save is still running.
    server.state().script("/api/settings", devserver::Fault::delay(700));
    first->saveButton()->click();
    screen->closeBudgetEditor();
    QApplication::processEvents();
    EXPECT_FALSE(screen->showBudgetEditor());

    BudgetEditor* second = openEditor();
    ASSERT_NE(second, nullptr);
    // The saving state belongs to the model, so an editor opened during a save shows it although
    // it did not start that save.
    EXPECT_EQ(second->saveButton()->text(), u"Enregistrement…"_s);
    type(second->monthlyField(), u"250"_s);
    waitUntilSaved();

    EXPECT_TRUE(screen->showBudgetEditor());
    EXPECT_EQ(screen->budgetEditor(), second);
    EXPECT_TRUE(second->isVisible());
    // The reload that follows the save must not write the stored limit over the text being typed.
    EXPECT_EQ(second->monthlyField()->text(), u"250"_s);
    EXPECT_TRUE(second->saveButton()->isEnabled());
}

TEST_F(UsageScreenTest, AnAlertBeyondWhatTheTextsCanWriteShowsADash) {
    area().serve({"alert-huge"});
    open();
    // 31.45 of 40.00 is 78.625 %, written as 79. The spending stays below this alert, so the text
    // is the ordinary one, with a dash where the alert cannot be written as a number.
    EXPECT_EQ(screen->reportView()->budgetCard()->monthGauge()->accessibleName(),
              u"Ce mois : 31.45 $ sur 40.00 $. 79 % de la limite · alerte à — %"_s);
    EXPECT_EQ(openEditor()->alertLabel(), u"— %"_s);
}

} // namespace
