// Tool-call cards and groups: what they say about a call, how a call waiting for consent is shown and
// answered, and that finished cards never repaint on their own.
#include "RowFixture.h"

#include "chat/AssistantMessageView.h"
#include "chat/ReasoningView.h"
#include "chat/ToolCallGroup.h"
#include "chat/ToolCallText.h"
#include "chat/ToolCallView.h"
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"
#include "navigation/StreamingDot.h"
#include "rendering/CodeBlockView.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Tests tool calls at rising levels: the text helpers on bare calls, then a single card, a group
// of cards, and the answer that lays them out among its texts. The widget tests share a fixture
// whose recorded actions land in log.calls, so a click is checked by the line it leaves there. A
// card or group changes state when setInput() hands it a new copy of the call, not by itself.
// StreamingDot and DesignTokens are shared by the whole process, so a test that touches them
// affects the others.
ToolCall makeCall(const QString& id, const QString& name, const QString& inputJSON, ToolCallStatus status,
                  std::optional<qint64> durationMs = std::nullopt) {
    ToolCall call;
    call.id = id;
    call.name = name;
    // inputJSON must be valid JSON, as the parse result is dereferenced directly.
    call.input = *JSONValue::parse(inputJSON.toUtf8());
    call.status = status;
    call.durationMs = durationMs;
    return call;
}

TEST(ToolCallTexts, SummarisesTheArguments) {
    struct Case {
        const char* name;
        QString input;
        QString summary;
    };
    // Members are tried in a fixed order of preference, whatever their order in the JSON, and one
    // that holds no string is passed over. With query 3 and a url, the url is taken; with both as
    // strings, query wins although it is written second. Code is cut at its first line break, and
    // input with nothing usable gives an empty summary.
    const Case cases[] = {
        {"a number query passes to the url", uR"({"query":3,"url":"https://a.ca"})"_s, u"https://a.ca"_s},
        {"query before url", uR"({"url":"u","query":"q"})"_s, u"q"_s},
        {"prompt, then content", uR"({"content":"c","prompt":"p"})"_s, u"p"_s},
        {"the first line of code", uR"j({"code":"import os\nprint(1)"})j"_s, u"import os"_s},
        {"code of one line", uR"({"code":"x = 1"})"_s, u"x = 1"_s},
        {"no string member", uR"({"query":null,"limit":3})"_s, u""_s},
        {"not an object", uR"(["query","a"])"_s, u""_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolCallText::argumentSummary(makeCall(u"c"_s, u"t"_s, row.input, ToolCallStatus::Ok)),
                  row.summary);
    }
}

TEST(ToolCallTexts, SummarisesAndColoursAGroup) {
    // The second call has no duration and adds nothing to the total: 100 + 50 = 150.
    const QList<ToolCall> finished = {makeCall(u"1"_s, u"web_search"_s, u"{}"_s, ToolCallStatus::Ok, 100),
                                      makeCall(u"2"_s, u"fetch_page"_s, u"{}"_s, ToolCallStatus::Ok),
                                      makeCall(u"3"_s, u"web_search"_s, u"{}"_s, ToolCallStatus::Ok, 50)};
    // Names appear in the order of their first call, and a repeated one is merged there with its
    // count; a name called once gets no count.
    EXPECT_EQ(ToolCallText::groupSummary(finished), u"web_search ×2 · fetch_page"_s);
    EXPECT_EQ(ToolCallText::totalDurationMs(finished), 150);
    EXPECT_EQ(ToolCallText::groupDotRole(finished), ColorRole::ok);

    QList<ToolCall> failed = finished;
    failed[1].status = ToolCallStatus::Error;
    EXPECT_EQ(ToolCallText::errorCount(failed), 1);
    // One failure among finished calls turns the group's dot to warn.
    EXPECT_EQ(ToolCallText::groupDotRole(failed), ColorRole::warn);
    // A call waiting or running wins over a failure.
    for (const ToolCallStatus active : {ToolCallStatus::Running, ToolCallStatus::PendingApproval}) {
        // The copy holds one finished, one failed and one active call, so accent has to win over
        // both other states and the failed call must not count as active.
        QList<ToolCall> busy = failed;
        busy[2].status = active;
        EXPECT_EQ(ToolCallText::groupDotRole(busy), ColorRole::accent);
        EXPECT_EQ(ToolCallText::activeCalls(busy).size(), 1);
    }
}

TEST(ToolCallTexts, ShowsArgumentsAndOutputAsCode) {
    ToolCall python = makeCall(u"p"_s, u"python"_s, uR"({"code":"a = 1\nb = 2"})"_s, ToolCallStatus::Ok);
    EXPECT_EQ(ToolCallText::arguments(python).language, u"python"_s);
    // The code member is shown as it is, with a real line break, rather than as a JSON string with
    // an escaped one.
    EXPECT_EQ(ToolCallText::arguments(python).text, u"a = 1\nb = 2"_s);
    // Other tools: pretty JSON with sorted keys, integers beyond 2^53 kept as they are.
    ToolCall search =
        makeCall(u"s"_s, u"web_search"_s, uR"({"z":1,"a":"x/y","n":9007199254740993})"_s, ToolCallStatus::Ok);
    const ToolCallText::Code code = ToolCallText::arguments(search);
    EXPECT_EQ(code.language, u"json"_s);
    // The input has "z" first, so finding "a" before it shows that the keys were sorted.
    EXPECT_LT(code.text.indexOf(u"\"a\""_s), code.text.indexOf(u"\"z\""_s));
    // The slash must not come out escaped as "\/", which JSON would also allow.
    EXPECT_TRUE(code.text.contains(u"x/y"_s));
    EXPECT_TRUE(code.text.contains(u"\n"_s));

    // A call without output and one whose output is a JSON null are different values, and both
    // must give no text.
    EXPECT_FALSE(ToolCallText::output(search));
    search.output = JSONValue();
    EXPECT_FALSE(ToolCallText::output(search)) << "a null output shows no block";
    search.output = JSONValue(QString(10000, u'é'));
    // Here "é" is one UTF-16 unit, so the cut can fall exactly on the limit.
    EXPECT_EQ(ToolCallText::output(search)->size(), ToolCallText::outputLimit);
    search.output = JSONValue(QString(5999, u'a') + u"e\u0301z"_s);
    // The "e" is unit 6000 and its combining accent unit 6001, so a cut after 6000 would part
    // them. The expected text keeps both, 6001 units, and drops the "z".
    EXPECT_EQ(*ToolCallText::output(search), QString(5999, u'a') + u"e\u0301"_s)
        << "never splits a character";
}

class ToolCallViewTest : public RowFixture {
protected:
    Message answer() { return message(u"answer-tool-runs.json"_s); }
};

TEST_F(ToolCallViewTest, APendingCallShowsItsWholeArgumentsAndAnswersThroughDecideTools) {
    const ToolCall call = makeCall(u"call_9"_s, u"python"_s, uR"j({"code":"import os\nos.remove('x')"})j"_s,
                                   ToolCallStatus::PendingApproval);
    ToolCallView view(call, answer(), false, log.actions(), 14);
    view.resize(520, 300);
    view.show();
    // Consent is never asked on the summary alone: the card shows the whole code while it waits.
    EXPECT_TRUE(view.isExpanded());
    ASSERT_NE(view.argumentsView(), nullptr);
    EXPECT_FALSE(view.argumentsView()->isHidden());
    EXPECT_EQ(view.argumentsView()->code(), u"import os\nos.remove('x')"_s);
    // toggle() would fold an open card; while the call is pending it has no effect.
    view.toggle();
    EXPECT_TRUE(view.isExpanded()) << "a pending card cannot be folded over its arguments";

    ASSERT_FALSE(view.approvalRow()->isHidden());
    EXPECT_TRUE(view.allowButton()->isEnabled()) << "a turn paused on an approval is at rest";
    view.allowButton()->click();
    view.denyButton()->click();
    // A click reports the decision but leaves the card's own call pending, so Deny still answers
    // after Allow. The log writes the approved ids after "+" and the denied ones after "-", and a
    // bare sign stands for an empty list.
    EXPECT_EQ(log.calls,
              (QStringList{u"decideTools msg_tools +call_9 -"_s, u"decideTools msg_tools + -call_9"_s}));

    log.calls.clear();
    // The call is the same and still pending; the busy flag alone disables the buttons, and
    // clicking a disabled button emits nothing.
    view.setInput(call, answer(), true, log.actions());
    EXPECT_FALSE(view.allowButton()->isEnabled());
    EXPECT_FALSE(view.denyButton()->isEnabled());
    view.allowButton()->click();
    EXPECT_TRUE(log.calls.isEmpty());

    // Once decided, the row goes and the card folds back to its header.
    ToolCall ran = call;
    ran.status = ToolCallStatus::Ok;
    view.setInput(ran, answer(), false, log.actions());
    EXPECT_TRUE(view.approvalRow()->isHidden());
    // The card was open because the call was pending, not because someone unfolded it, so it does
    // not stay open.
    EXPECT_FALSE(view.isExpanded());
}

TEST_F(ToolCallViewTest, UnfoldsArgumentsOutputAndError) {
    ToolCall call = makeCall(u"c"_s, u"web_search"_s, uR"({"query":"q"})"_s, ToolCallStatus::Error);
    call.output = *JSONValue::parse(R"({"b":1,"a":2})");
    call.error = u"délai dépassé"_s;
    ToolCallView view(call, answer(), false, log.actions(), 14);
    EXPECT_FALSE(view.isExpanded());
    EXPECT_EQ(view.argumentsView(), nullptr) << "nothing is built before the first unfolding";
    // The click builds the inner views, so their pointers can be read just after it and not
    // before.
    view.header()->click();
    ASSERT_NE(view.outputView(), nullptr);
    EXPECT_TRUE(view.outputView()->code().startsWith(u"{\n"_s));
    // The output gets the same key sorting as the arguments: "b" comes first in the input but
    // after "a" on the card.
    EXPECT_LT(view.outputView()->code().indexOf(u"\"a\""_s), view.outputView()->code().indexOf(u"\"b\""_s));
    ASSERT_NE(view.errorLabel(), nullptr);
    EXPECT_EQ(view.errorLabel()->text(), u"délai dépassé"_s);
    EXPECT_TRUE(view.approvalRow()->isHidden());
    EXPECT_EQ(view.accessibleName(), u"Appel d'outil web_search, erreur"_s);
}

TEST_F(ToolCallViewTest, OnlyARunningCallBreathes) {
    DesignTokens::shared().setReduceMotion(false);
    // Reduced motion is turned off first, since under it the dot would not pulse. The earlier
    // state of the shared dot is kept because something else may already make it pulse; once the
    // card in the block is finished and destroyed, the dot must be back to that state.
    const bool before = StreamingDot::shared().isPulsing();
    {
        ToolCallView running(makeCall(u"r"_s, u"python"_s, u"{}"_s, ToolCallStatus::Running), answer(), true,
                             log.actions(), 14);
        EXPECT_TRUE(running.isPulsing());
        EXPECT_TRUE(StreamingDot::shared().isPulsing());
        // A copy of the card's own call with a new status stands for the update that ends the run.
        ToolCall done = running.call();
        done.status = ToolCallStatus::Ok;
        running.setInput(done, answer(), false, log.actions());
        EXPECT_FALSE(running.isPulsing());
        // Full opacity matters as much as the stop: a dot halted in mid-pulse would stay dimmed.
        EXPECT_EQ(running.dotOpacity(), 1.0);
    }
    EXPECT_EQ(StreamingDot::shared().isPulsing(), before);
    DesignTokens::shared().setReduceMotion(true);
    ToolCallView still(makeCall(u"r"_s, u"python"_s, u"{}"_s, ToolCallStatus::Running), answer(), true,
                       log.actions(), 14);
    EXPECT_EQ(still.dotOpacity(), 1.0) << "under reduced motion the dot stands still";
    DesignTokens::shared().setReduceMotion(false);
}

TEST_F(ToolCallViewTest, AGroupListsOnlyActiveCallsUntilUnfolded) {
    QList<ToolCall> calls = {makeCall(u"1"_s, u"web_search"_s, u"{}"_s, ToolCallStatus::Ok, 10),
                             makeCall(u"2"_s, u"fetch_page"_s, u"{}"_s, ToolCallStatus::Running),
                             makeCall(u"3"_s, u"web_search"_s, u"{}"_s, ToolCallStatus::Ok)};
    ToolCallGroup group(calls, {u"entre deux"_s}, answer(), true, log.actions(), 14);
    ASSERT_EQ(group.cards().size(), 1);
    // The pointer is kept to compare after unfolding, when the same card must have moved from
    // index 0 to index 1, its place among the three calls.
    ToolCallView* running = group.cards().first();
    EXPECT_EQ(running->call().id, u"2"_s);
    EXPECT_EQ(group.reasoningView(), nullptr);
    // The header sums up the three calls although one card is listed.
    EXPECT_EQ(group.header()->accessibleName(), u"3 appels d'outils : web_search ×2 · fetch_page"_s);

    group.header()->click();
    ASSERT_EQ(group.cards().size(), 3);
    EXPECT_EQ(group.cards()[1], running) << "a card keeps its widget, and its state, across updates";
    ASSERT_NE(group.reasoningView(), nullptr);
    EXPECT_FALSE(group.reasoningView()->isHidden());

    // This second click folds the group again. With the running call then finished, no active call
    // is left to list, so the cards go.
    group.header()->click();
    calls[1].status = ToolCallStatus::Ok;
    group.setInput(calls, {}, answer(), false, log.actions());
    EXPECT_TRUE(group.cards().isEmpty()) << "a finished group shows only its header";
}

TEST_F(ToolCallViewTest, TheAnswerDrawsRunsAndSingleCalls) {
    Message shown = answer();
    AssistantMessageView view(store, toasts, 14, input(shown));
    const QList<QWidget*> widgets = view.segmentWidgets();
    // There is one widget per segment, which lets the tests below use a segment's index to find
    // its widget.
    ASSERT_EQ(widgets.size(), view.segments().size());
    int groups = 0;
    for (QWidget* widget : widgets) {
        groups += qobject_cast<ToolCallGroup*>(widget) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(groups, 1);
    // Two calls between texts stay two cards.
    shown.parts = {MessagePart(MessagePart::Text{u"a"_s}),
                   MessagePart(makeCall(u"x"_s, u"python"_s, u"{}"_s, ToolCallStatus::PendingApproval)),
                   MessagePart(makeCall(u"y"_s, u"python"_s, u"{}"_s, ToolCallStatus::Ok)),
                   MessagePart(MessagePart::Text{u"b"_s})};
    // The widgets are fetched again after this, since the earlier list belongs to the previous
    // parts. Text "a" is segment 0, so the two calls are segments 1 and 2.
    view.setInput(input(shown));
    ASSERT_NE(qobject_cast<ToolCallView*>(view.segmentWidgets()[1]), nullptr);
    ASSERT_NE(qobject_cast<ToolCallView*>(view.segmentWidgets()[2]), nullptr);
}

// An idle transcript with tool cards asks for no paint of its own.
TEST_F(ToolCallViewTest, FinishedCardsScheduleNoRepaint) {
    Message shown = answer();
    AssistantMessageView view(store, toasts, 14, input(shown));
    view.resize(600, 800);
    view.show();
    // The first paints from showing the view are worked off here, before the counter is installed,
    // so they are not counted.
    QCoreApplication::processEvents();
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            // Returning false passes the event on, so the filter counts without changing what the
            // widgets do.
            return false;
        }
    } counter;
    for (QWidget* child : view.findChildren<QWidget*>()) {
        child->installEventFilter(&counter);
    }
    // Three seconds of manual time let timers on this clock come due, and the rounds of event
    // processing below deliver any repaint they asked for.
    clock.advance(std::chrono::milliseconds(3000));
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
}

} // namespace
} // namespace parlane::test
