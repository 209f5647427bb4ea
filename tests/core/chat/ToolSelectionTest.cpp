// The choice of tools: ticking and unticking among the listed tools, and a stale name (a tool the
// server no longer lists) never letting a partial choice pass for "every tool".
#include "chat/ToolSelection.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using Chosen = std::optional<QSet<QString>>;

// An empty list gives an empty set, which is a choice of no tool. It must not be confused with
// std::nullopt, which stands for every tool.
QSet<QString> names(std::initializer_list<const char*> list) {
    QSet<QString> set;
    for (const char* name : list) {
        set.insert(QString::fromUtf8(name));
    }
    return set;
}

} // namespace

// The result is expected to hold listed names only, and a result covering the whole list collapses
// to std::nullopt. Ticking b on {a, c} with a, b, c listed therefore gives std::nullopt, not {a,
// b, c}.
TEST(ToolSelectionTest, ChangesStayAmongTheListedToolsAndEveryToolIsStoredAsAbsent) {
    const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    struct Case {
        const char* name;
        Chosen chosen;
        const char* tool;
        bool allowed;
        QStringList listed;
        Chosen expected;
    };
    const Case cases[] = {
        {"untick one of all", std::nullopt, "b", false, abc, names({"a", "c"})},
        {"tick it again", names({"a", "c"}), "b", true, abc, std::nullopt},
        {"tick one from none", names({}), "a", true, abc, names({"a"})},
        {"tick the only tool from none", names({}), "a", true, {QStringLiteral("a")}, std::nullopt},
        {"untick from an empty choice", names({}), "a", false, abc, names({})},
        // A stale name counted would make {x, a, b} (three names, three tools) pass for every tool.
        {"stale name, tick one", names({"x", "a"}), "b", true, abc, names({"a", "b"})},
        {"stale name, untick one", names({"x", "a", "b"}), "b", false, abc, names({"a"})},
        {"stale name alone, tick one",
         names({"x"}),
         "a",
         true,
         {QStringLiteral("a"), QStringLiteral("b")},
         names({"a"})},
        {"stale name, the choice covers every tool", names({"x", "a", "b"}), "c", true, abc, std::nullopt},
        {"a name the server does not list", names({"a"}), "z", true, abc, names({"a"})},
    };
    for (const Case& row : cases) {
        // The row's name is streamed because every row shares this one assertion, and EXPECT lets
        // the later rows run after a failure.
        EXPECT_EQ(ToolSelection::with(row.chosen, QString::fromUtf8(row.tool), row.allowed, row.listed),
                  row.expected)
            << row.name;
    }
}

TEST(ToolSelectionTest, TogglingFlipsWhatTheChoiceAllows) {
    const QStringList listed = {QStringLiteral("web_search"), QStringLiteral("python"),
                                QStringLiteral("fetch_page")};
    // With std::nullopt python counts as allowed, so the toggle has to write out the other listed
    // names. Toggling again completes the list and must return to std::nullopt, not to a set of
    // three.
    const Chosen once = ToolSelection::toggled(std::nullopt, QStringLiteral("python"), listed);
    EXPECT_EQ(once, names({"web_search", "fetch_page"}));
    EXPECT_FALSE(ToolSelection::allows(once, QStringLiteral("python")));
    EXPECT_EQ(ToolSelection::toggled(once, QStringLiteral("python"), listed), std::nullopt);
    // No list is passed here, so std::nullopt allows even a name that no server list was asked
    // about.
    EXPECT_TRUE(ToolSelection::allows(std::nullopt, QStringLiteral("anything")));
}
