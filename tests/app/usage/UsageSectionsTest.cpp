// The rules of the usage report's sections, without a server: which sections a report shows, the
// gauges' colours, texts and bars, the tiles' texts, the chart's ranking, colours, stacking by UTC day
// and its axis marks, the routes' classes and shares, the billing basis, the share bars and the
// breakdown rows.
#include "usage/BillingBasisCard.h"
#include "usage/BreakdownCard.h"
#include "usage/ConversationCostCard.h"
#include "usage/ConversationCostRow.h"
#include "usage/ModelCostCard.h"
#include "usage/RoutesCard.h"
#include "usage/ShareBar.h"
#include "usage/SpendingChart.h"
#include "usage/SpendingGauge.h"
#include "usage/UsageReportView.h"
#include "usage/UsageTiles.h"

#include "design/ModelIdentity.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;
using Section = UsageReportView::Section;

namespace {

// Builds one row of the daily costs for the chart tests. The request count defaults to 1 for tests
// that look only at costs.
UsageReport::Daily daily(const QDateTime& day, const char* provider, double cost, qint64 requests = 1) {
    return {day, QString::fromLatin1(provider), cost, requests};
}

// Names UTC explicitly, so the instant does not depend on the zone of the machine running the
// test. Without an hour it is midnight, the first instant of that UTC day.
QDateTime utc(int year, int month, int day, int hour = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
}

TEST(UsageSections, WhatAReportShows) {
    // The base report has everything the optional cards need. Each variant below is a copy with
    // one thing changed, so a wrong list points to the rule that broke.
    UsageReport withRequests;
    withRequests.totals.requests = 3;
    withRequests.byConversation = {{u"conv_a"_s, u"A"_s, 1, 0.5, std::nullopt}};
    withRequests.byProject = {{u"Cuisine"_s, u"proj_c"_s, 1, 0.5}};
    UsageReport noConversations = withRequests;
    noConversations.byConversation.clear();
    UsageReport outsideOnly = withRequests;
    // A row without a project id stands for the use outside projects. Alone it would only repeat
    // the total, and the projects card is left out.
    outsideOnly.byProject = {{u"—"_s, std::nullopt, 3, 1}};
    UsageReport outsideAndOne = outsideOnly;
    outsideAndOne.byProject.append({u"Cuisine"_s, u"proj_c"_s, 1, 0.5});
    UsageReport noProjects = withRequests;
    noProjects.byProject.clear();
    // Keeps its conversation and project rows and sets only the total to zero: the total decides
    // that the report counts as unused, not the missing rows.
    UsageReport idle = withRequests;
    idle.totals.requests = 0;

    // In the order they appear on the screen. The lists are compared element by element, so a
    // section that moves fails the test just as a missing one does.
    const QList<Section> all{Section::budget,   Section::tiles,  Section::spending,      Section::routes,
                             Section::basis,    Section::models, Section::conversations, Section::kinds,
                             Section::projects, Section::note};
    struct Case {
        const char* name;
        UsageReport report;
        QList<Section> expected;
    };
    // Works on a copy and keeps the order of what remains, so an expected list differs from the
    // full one only by the sections named.
    const auto without = [&all](std::initializer_list<Section> left) {
        QList<Section> sections = all;
        for (Section section : left) {
            sections.removeAll(section);
        }
        return sections;
    };
    const Case cases[] = {
        {"every section", withRequests, all},
        {"no conversation: no conversation card", noConversations, without({Section::conversations})},
        {"only the use outside projects: kinds alone", outsideOnly, without({Section::projects})},
        {"outside projects and one project", outsideAndOne, all},
        {"no project row", noProjects, without({Section::projects})},
        {"no requests: the budget, the placeholder and the note",
         idle,
         {Section::budget, Section::noUsage, Section::note}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsageReportView::sections(c.report), c.expected) << c.name;
    }
}

TEST(UsageSections, TheNoteUnderTheReport) {
    const QString localEstimates = u"Les montants sont des estimations locales, calculées à partir des "
                                   u"jetons mesurés et des prix connus. "
                                   "La facturation réelle des fournisseurs peut différer."_s;
    UsageReport report;
    // The standard text is the fallback for three cases: no billing basis at all, a basis without
    // a note, and a note that is present but blank. Only a note with text replaces it.
    EXPECT_EQ(UsageReportView::noteText(report), localEstimates);
    report.costBasis = UsageReport::CostBasis{1, 2, std::nullopt};
    EXPECT_EQ(UsageReportView::noteText(report), localEstimates);
    report.costBasis->note = QString();
    EXPECT_EQ(UsageReportView::noteText(report), localEstimates);
    report.costBasis->note = u"Coûts locaux nuls."_s;
    EXPECT_EQ(UsageReportView::noteText(report), u"Coûts locaux nuls."_s);
}

TEST(UsageSections, GaugeColourStatusAndBar) {
    // Far above the largest 64-bit integer, about 9.2e18, so converting it to a whole percentage
    // must be avoided.
    const double huge = 1e300;
    // Spent and limit are dollars and the alert is a percentage of the limit. In the bar, the
    // first number is the width of the fill and the second is the position of the alert mark, both
    // in pixels.
    struct Case {
        const char* name;
        double spent, limit, alert;
        ColorRole color;
        QString status;
        SpendingGauge::Bar bar; // in a 200-pixel track
    };
    // The order of the rules shows in the cases: no limit comes first, then the limit reached,
    // then the alert. So 40 of 40 is in the danger colour although it is past the alert too. The
    // mark sits one pixel before its share of the track: 80 % of 200 is 160, so 159. It stops at
    // 199 for alerts above 100, and an alert of 0 gives -1. A fill above zero is at least 4 pixels
    // wide.
    const Case cases[] = {
        {"no limit", 3, 0, 80, ColorRole::accent, u"Aucune limite définie"_s, {}},
        {"a negative limit is none", 3, -5, 80, ColorRole::accent, u"Aucune limite définie"_s, {}},
        {"at the limit", 40, 40, 80, ColorRole::danger, u"Limite atteinte"_s, {200, 159}},
        {"over the limit, the fill stops at the end",
         55,
         40,
         80,
         ColorRole::danger,
         u"Limite atteinte"_s,
         {200, 159}},
        {"nothing spent", 0, 100, 80, ColorRole::accent, u"0 % de la limite · alerte à 80 %"_s, {0, 159}},
        {"a tenth of a cent still shows",
         0.001,
         100,
         80,
         ColorRole::accent,
         u"0 % de la limite · alerte à 80 %"_s,
         {4, 159}},
        {"at the threshold", 80, 100, 80, ColorRole::warn, u"Seuil d'alerte (80 %) dépassé"_s, {160, 159}},
        {"below the threshold",
         42,
         100,
         80,
         ColorRole::accent,
         u"42 % de la limite · alerte à 80 %"_s,
         {84, 159}},
        {"an alert at 0 is crossed from the start",
         0,
         100,
         0,
         ColorRole::warn,
         u"Seuil d'alerte (0 %) dépassé"_s,
         {0, -1}},
        {"the threshold compares 87.5, the text shows 87",
         87,
         100,
         87.5,
         ColorRole::accent,
         u"87 % de la limite · alerte à 87 %"_s,
         {174, 174}},
        {"an alert above 100 waits for the limit",
         99,
         100,
         120,
         ColorRole::accent,
         u"99 % de la limite · alerte à 120 %"_s,
         {198, 199}},
        {"an alert beyond 64 bits writes a dash",
         99,
         100,
         huge,
         ColorRole::accent,
         u"99 % de la limite · alerte à — %"_s,
         {198, 199}},
        {"an alert that is not a number",
         99,
         100,
         std::nan(""),
         ColorRole::accent,
         u"99 % de la limite · alerte à — %"_s,
         {198, 199}},
    };
    for (const Case& c : cases) {
        // The three functions are checked on the same figures because they must agree: a warning
        // colour beside a text saying the threshold is not reached would mislead the reader.
        EXPECT_EQ(SpendingGauge::color(c.spent, c.limit, c.alert), c.color) << c.name;
        EXPECT_EQ(SpendingGauge::statusText(c.spent, c.limit, c.alert), c.status) << c.name;
        EXPECT_EQ(SpendingGauge::bar(c.spent, c.limit, c.alert, 200), c.bar) << c.name;
    }
    // 30 of 40 is 75 %, above the alert of 70, so the status names the threshold. Without a limit,
    // as in the next check, the text leaves out the "sur" part, and an amount under a cent gets
    // four decimals.
    EXPECT_EQ(SpendingGauge::accessibleText(u"Ce mois"_s, 30, 40, 70),
              u"Ce mois : 30.00 $ sur 40.00 $. Seuil d'alerte (70 %) dépassé"_s);
    EXPECT_EQ(SpendingGauge::accessibleText(u"Aujourd'hui"_s, 0.004, 0, 70),
              u"Aujourd'hui : 0.0040 $. Aucune limite définie"_s);
}

TEST(UsageSections, Tiles) {
    UsageReport report;
    // The values go by position: requests, cost, input tokens, output tokens, tokens read from
    // cache, reasoning tokens, average latency, time to first token and errors. Swapping two of
    // them still compiles, so check the order when adding one.
    report.totals = {1234567, 12.5, 999, 1000000, 0, 12000, 999, std::nullopt, 0};
    QList<UsageTile::Content> tiles = UsageTiles::tiles(report);
    // A detail is left out when there is nothing to tell: no cached tokens and no time to first
    // token give no second line. Errors differ, since zero is worth saying. The thousands are
    // split by non-breaking spaces, so a number cannot wrap.
    const QList<UsageTile::Content> expected{
        {u"Coût de la période"_s, u"12.50 $"_s, u"estimé"_s},
        {u"Requêtes"_s, u"1\u00A0234\u00A0567"_s, u"aucune erreur"_s},
        {u"Jetons en entrée"_s, u"999"_s, std::nullopt},
        {u"Jetons en sortie"_s, u"1.0M"_s, u"dont 12k de raisonnement"_s},
        {u"Latence moyenne"_s, u"999 ms"_s, std::nullopt},
    };
    ASSERT_EQ(tiles.size(), 5);
    // Compares field by field, because a tile also carries a tint that this list does not set.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tiles[i].title, expected[i].title);
        EXPECT_EQ(tiles[i].value, expected[i].value) << tiles[i].value.toStdString();
        EXPECT_EQ(tiles[i].detail, expected[i].detail) << i;
    }

    // Sits on the edges of the formats. 9999 tokens round to 10.0k, still with a decimal, while
    // 10000 drops it and becomes 10k. Latency changes to seconds: 999 ms above, 1.5 s for 1500
    // here.
    report.totals = {1, 0.004, 9999, 10000, 12000, 0, 1500, 820, 1};
    tiles = UsageTiles::tiles(report);
    EXPECT_EQ(tiles[0].value, u"0.004 $"_s);
    EXPECT_EQ(tiles[1].detail, u"1 en erreur"_s);
    EXPECT_EQ(tiles[1].detailTint, ColorRole::danger);
    EXPECT_EQ(tiles[2].value, u"10.0k"_s);
    EXPECT_EQ(tiles[2].detail, u"dont 12k lus en cache"_s);
    EXPECT_EQ(tiles[3].value, u"10k"_s);
    EXPECT_EQ(tiles[3].detail, std::nullopt);
    EXPECT_EQ(tiles[4].value, u"1.5 s"_s);
    EXPECT_EQ(tiles[4].detail, u"1er jeton : 820 ms"_s);
    // An exact zero is written without decimals, unlike a tiny cost such as 0.004, which keeps
    // three so that it does not look free.
    report.totals.cost = 0;
    EXPECT_EQ(UsageTiles::tiles(report)[0].value, u"0 $"_s);
    EXPECT_EQ(UsageTile::accessibleText({u"Requêtes"_s, u"12"_s, u"aucune erreur"_s}),
              u"Requêtes : 12, aucune erreur"_s);
    EXPECT_EQ(UsageTile::accessibleText({u"Jetons en sortie"_s, u"10k"_s, std::nullopt}),
              u"Jetons en sortie : 10k"_s);

    struct Basis {
        std::optional<UsageReport::CostBasis> basis;
        QString label;
    };
    // The first number is the billed part and the second the estimated part. Only when both are
    // above zero are the amounts spelled out; otherwise one word is enough. 0.0005 is rounded to
    // 0.001 at three decimals.
    const Basis bases[] = {
        {std::nullopt, u"estimé"_s},
        {UsageReport::CostBasis{0, 2, std::nullopt}, u"estimé"_s},
        {UsageReport::CostBasis{2, 0, std::nullopt}, u"facturé"_s},
        {UsageReport::CostBasis{1.2, 0.35, std::nullopt}, u"1.20 $ facturé · 0.35 $ estimé"_s},
        {UsageReport::CostBasis{0.004, 0.0005, std::nullopt}, u"0.004 $ facturé · 0.001 $ estimé"_s},
    };
    for (const Basis& b : bases) {
        report.costBasis = b.basis;
        EXPECT_EQ(UsageTiles::costBasisLabel(report), b.label);
    }
    // The arguments are the width the text needs, the width there is and the smallest scale
    // allowed. 80 of 100 shrinks the text to 0.8; 50 of 100 would need 0.5 but stops at 0.7, so
    // the text can still be too wide there.
    EXPECT_EQ(UsageTile::fittingScale(100, 100, 0.7), 1);
    EXPECT_DOUBLE_EQ(UsageTile::fittingScale(100, 80, 0.7), 0.8);
    EXPECT_DOUBLE_EQ(UsageTile::fittingScale(100, 50, 0.7), 0.7);
}

TEST(UsageSections, ChartRankingAndColours) {
    const QDateTime day = utc(2026, 12, 14);
    // Given in the wrong order on purpose: the cheapest is first, and the two at 12 are in reverse
    // alphabetical order.
    const QList<UsageReport::Daily> rows{daily(day, "xai", 5), daily(day, "openai", 12),
                                         daily(day, "anthropic", 12)};
    const QList<SpendingChart::Series> ranked = SpendingChart::ranking(rows);
    ASSERT_EQ(ranked.size(), 3);
    // The highest cost comes first, and equal costs are ordered by name, so the ranking and its
    // colours do not depend on the order of the rows. The last number is the rank that picks the
    // colour.
    EXPECT_EQ(ranked[0], (SpendingChart::Series{u"anthropic"_s, u"Anthropic"_s, 12, 0}));
    EXPECT_EQ(ranked[1], (SpendingChart::Series{u"openai"_s, u"OpenAI"_s, 12, 1}));
    EXPECT_EQ(ranked[2], (SpendingChart::Series{u"xai"_s, u"xAI"_s, 5, 2}));
}

// CIE lightness (0 black to 100 white) of an opaque colour.
double usageLightness(const QColor& colour) {
    // Undoes the sRGB gamma of one channel. Luminance is a weighted sum of light, so it can only
    // be taken from linear values.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double y =
        0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    // Below a luminance of 216/24389 the cube root is replaced by a straight line. The branches
    // meet there without a jump: the root is 6/29, so 116 * 6/29 - 16 = 8, and the line gives
    // 216/27 = 8. Alpha plays no part, hence opaque colours only.
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// Four providers are told apart in either appearance: the accent first, each series of another hue
// than every other, neighbours in the ranking apart in lightness too (a fading accent gave four blues
// that merged on the dark card). The seventh and later share a muted grey.
TEST(UsageSections, ChartSeriesDifferInHueAndLightness) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        EXPECT_EQ(SpendingChart::seriesColor(0, scheme), DesignTokens::color(ColorRole::accent, scheme));
        for (int first = 0; first < 4; ++first) {
            for (int second = first + 1; second < 4; ++second) {
                const QColor a = SpendingChart::seriesColor(first, scheme);
                const QColor b = SpendingChart::seriesColor(second, scheme);
                // Hue is an angle, so the shorter way round counts: 350 and 10 differ by 340 as
                // numbers but by only 20 degrees, which would fail the check.
                const int hues = std::abs(a.hsvHue() - b.hsvHue());
                EXPECT_GE(std::min(hues, 360 - hues), 30) << first << " and " << second;
                // Lightness is compared only for neighbouring ranks. The first and third may be
                // equally light as long as their hues differ.
                if (second == first + 1) {
                    EXPECT_GE(std::abs(usageLightness(a) - usageLightness(b)), 15)
                        << first << " and " << second;
                }
            }
        }
        // Ranks count from zero, so 6 and 7 are the seventh and eighth series. Both get the same
        // half-transparent grey, whatever their number.
        QColor rest = DesignTokens::color(ColorRole::muted, scheme);
        rest.setAlphaF(0.5f);
        EXPECT_EQ(SpendingChart::seriesColor(6, scheme), rest);
        EXPECT_EQ(SpendingChart::seriesColor(7, scheme), rest);
    }
}

// Rows are binned by their UTC day, whatever the machine's zone.
TEST(UsageSections, ChartStacksEachUtcDayInRowOrder) {
    // A variable that is not set gives a null array, which differs from one set to an empty value.
    // The restore below relies on this to unset it again.
    const QByteArray previous = qgetenv("TZ");
    // A zone west of UTC makes a mistake visible: midnight UTC on 14 December is still 16:00 on 13
    // December in Los Angeles, so binning by local day would move the first bar.
    qputenv("TZ", "America/Los_Angeles");
    // Makes the C library read the changed variable again. The same call is needed after the
    // restore, or later tests would run in the wrong zone.
    tzset();
    const QList<UsageReport::Daily> rows{
        daily(utc(2026, 12, 14), "anthropic", 1.5, 4),
        daily(utc(2026, 12, 14), "anthropic", 0.75, 2),
        {std::nullopt, u"openai"_s, 9, 9},
        daily(utc(2026, 12, 16, 23), "openai", 1, 3),
    };
    // The ranking counts the row without a day as well: openai totals 9 + 1 = 10 against 2.25 for
    // anthropic. So openai is rank 0 and anthropic rank 1, although anthropic has the higher bar.
    const QList<SpendingChart::Series> ranking = SpendingChart::ranking(rows);
    const SpendingChart::Bars bars = SpendingChart::stack(rows, ranking);
    // The zone is put back before the first check, since a failing ASSERT leaves the test at once
    // and would skip a restore placed at the end.
    if (previous.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", previous);
    }
    tzset();

    EXPECT_EQ(bars.firstDay, QDate(2026, 12, 14));
    // The day without rows, 15 December, keeps its slot, so the gap stays visible on the axis.
    EXPECT_EQ(bars.dayCount, 3);
    // The height of the tallest stack, 1.5 + 0.75 on the first day, not the largest single row.
    EXPECT_DOUBLE_EQ(bars.maximum, 2.25);
    ASSERT_EQ(bars.segments.size(), 3); // the row without a day is left out
    // Reads as slot 0, series 1, from 0 up to 1.5, a cost of 1.5 and 4 requests.
    EXPECT_EQ(bars.segments[0], (SpendingChart::Segment{0, 1, 0, 1.5, 1.5, 4}));
    EXPECT_EQ(SpendingChart::segmentLabel(bars, ranking, bars.segments[0]), u"14 déc., Anthropic"_s);
    EXPECT_EQ(SpendingChart::segmentValue(bars.segments[0]), u"1.50 $, 4 requêtes"_s);
    // Rows of one provider on one day are stacked, not merged: the second starts where the first
    // ended and keeps the same series, thus the same colour.
    EXPECT_EQ(bars.segments[1].bottom, 1.5);
    EXPECT_EQ(bars.segments[1].top, 2.25);
    EXPECT_EQ(bars.segments[1].series, bars.segments[0].series);
    EXPECT_EQ(bars.segments[2].slot, 2);
    EXPECT_EQ(SpendingChart::segmentLabel(bars, ranking, bars.segments[2]), u"16 déc., OpenAI"_s);
    // Costs under a cent are spoken with four decimals.
    EXPECT_EQ(SpendingChart::segmentValue({0, 0, 0, 0.004, 0.004, 1}), u"0.0040 $, 1 requêtes"_s);
}

TEST(UsageSections, ChartMarksAndLabels) {
    struct Case {
        double maximum;
        QList<double> marks;
        QStringList labels;
    };
    // The last mark is at or above the highest bar: 18 gets steps of 5 up to 20, and 1234 gets
    // steps of 500 up to 1500. The step does not go below a cent, so 0.004 gives only 0 and 0.01.
    // An empty chart gets the axis of a maximum of 1.
    const Case cases[] = {
        {0.9, {0, 0.5, 1}, {u"0.00 $"_s, u"0.50 $"_s, u"1 $"_s}},
        {1.8, {0, 1, 2}, {u"0.00 $"_s, u"1 $"_s, u"2 $"_s}},
        {18, {0, 5, 10, 15, 20}, {u"0.00 $"_s, u"5 $"_s, u"10 $"_s, u"15 $"_s, u"20 $"_s}},
        {0.004, {0, 0.01}, {u"0.00 $"_s, u"0.01 $"_s}},
        {0, {0, 0.5, 1}, {u"0.00 $"_s, u"0.50 $"_s, u"1 $"_s}},
        {1234, {0, 500, 1000, 1500}, {u"0.00 $"_s, u"500 $"_s, u"1000 $"_s, u"1500 $"_s}},
    };
    for (const Case& c : cases) {
        const QList<double> marks = SpendingChart::yMarks(c.maximum);
        EXPECT_EQ(marks, c.marks) << c.maximum;
        QStringList labels;
        for (double mark : marks) {
            labels.append(SpendingChart::yLabel(mark));
        }
        EXPECT_EQ(labels, c.labels) << c.maximum;
        // A set drops duplicates, so equal sizes mean that no two marks carry the same text. Steps
        // finer than a cent would break this, with several marks written as 0.00 $.
        EXPECT_EQ(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size()) << c.maximum;
    }
    // At most eight days are labelled. For 30 days, 30 / 8 = 3.75 is rounded up to a step of 4,
    // which gives 0 to 28. Five days all fit, and 1096 days take a step of 137.
    EXPECT_EQ(SpendingChart::labelledSlots(30), (QList<int>{0, 4, 8, 12, 16, 20, 24, 28}));
    EXPECT_EQ(SpendingChart::labelledSlots(5), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SpendingChart::labelledSlots(1096).size(), 8);
    EXPECT_TRUE(SpendingChart::labelledSlots(0).isEmpty());
}

TEST(UsageSections, RoutesClassesSharesAndRows) {
    // Each row holds the route, the provider, the requests, the cost and the billed part of that
    // cost.
    const QList<UsageReport::ByRoute> routes{
        {u"direct"_s, u"anthropic"_s, 6, 2, 2}, {u"openrouter"_s, u"openrouter"_s, 3, 1, 0},
        {u""_s, u"openai"_s, 2, 1, 0},          {u"local"_s, u"local"_s, 3, 0, 0},
        {u"local"_s, u"local"_s, 1, 0, 0},      {u"azure"_s, u"openai"_s, 1, 0, 0},
    };
    const RoutesCard::Summary summary = RoutesCard::summarize(routes);
    // The first number adds the costs of the first and third rows, 2 + 1. The second is the
    // OpenRouter cost. The third counts requests, 3 + 1 over the two local rows, because local use
    // costs nothing and an amount would say nothing.
    EXPECT_EQ(summary, (RoutesCard::Summary{3, 1, 4, 2}));
    // The shares are taken from the two costs alone, 3 of 4 and 1 of 4. When both are zero, as in
    // the next check, the texts are blank instead of a division by zero.
    EXPECT_EQ(RoutesCard::shareTexts(summary), std::pair(u"75 % de la période"_s, u"25 % de la période"_s));
    EXPECT_EQ(RoutesCard::shareTexts({0, 0, 4, 0}), std::pair(u" "_s, u" "_s));
    EXPECT_EQ(RoutesCard::localText(4), u"4 requêtes · rien de facturé"_s);
    EXPECT_EQ(RoutesCard::localText(1), u"1 requête · rien de facturé"_s);

    // The second argument is the highest cost among the rows, and the bar is measured against it:
    // 1 of 2 fills half.
    const CostTable::Row openRouter = RoutesCard::row(routes[1], 2);
    EXPECT_DOUBLE_EQ(openRouter.cells[1].fraction, 0.5);
    EXPECT_DOUBLE_EQ(openRouter.cells[1].opacity, 0.38);
    EXPECT_EQ(openRouter.accessibleName, u"OpenRouter, OpenRouter : 1.00 $, 3 requêtes"_s);
    const CostTable::Row local = RoutesCard::row(routes[3], 2);
    EXPECT_DOUBLE_EQ(local.cells[1].fraction, 0);
    EXPECT_DOUBLE_EQ(local.cells[1].opacity, 1);
    EXPECT_EQ(local.cells[2].text, u"3 req."_s);
    EXPECT_EQ(local.cells[3].text, u"0 $"_s);
    EXPECT_EQ(RoutesCard::row(routes[0], 2).cells[3].text, u"2.00 $"_s);
    EXPECT_EQ(RoutesCard::row(routes[0], 0).cells[1].fraction, 0); // nothing costs: no bar, no division
}

TEST(UsageSections, BillingBasis) {
    const UsageReport::CostBasis both{1.2, 0.35, std::nullopt};
    EXPECT_EQ(BillingBasisCard::shareTexts({3, 1, std::nullopt}),
              std::pair(u"75 % de la période"_s, u"25 % de la période"_s));
    EXPECT_EQ(BillingBasisCard::shareTexts({0, 0, std::nullopt}), std::pair(u" "_s, u" "_s));
    // A zero part is still written as 0 % as long as the other part has a cost. Only when both are
    // zero do the texts go blank.
    EXPECT_EQ(BillingBasisCard::shareTexts({0, 2, std::nullopt}),
              std::pair(u"0 % de la période"_s, u"100 % de la période"_s));
    struct Case {
        UsageReport::CostBasis basis;
        BillingBasisCard::Bar bar; // in 400 pixels
    };
    // The first width is the billed part, the second the estimated part, with 2 pixels between
    // them: 300 + 2 + 98 = 400. Without a billed part there is no gap and the estimate takes the
    // whole width. A tiny billed part is widened from 0.4 to 4 pixels and the estimate gives way:
    // 400 - 4 - 2 = 394.
    const Case cases[] = {
        {{3, 1, std::nullopt}, {300, 98}},
        {{0, 2, std::nullopt}, {std::nullopt, 400}},
        {{0, 0, std::nullopt}, {std::nullopt, 400}},
        {{0.001, 0.999, std::nullopt}, {4, 394}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BillingBasisCard::bar(c.basis, 400), c.bar) << c.basis.exact;
    }
    EXPECT_EQ(BillingBasisCard::barAccessibleText(both), u"Facturé 1.20 $, estimé 0.35 $"_s);
    // A route with a cost but nothing billed gives no sentence at all, rather than one with an
    // empty list.
    EXPECT_EQ(BillingBasisCard::reportingText({{u"direct"_s, u"anthropic"_s, 1, 1, 0}}), std::nullopt);
    // One entry per route row: Anthropic, reached directly and through OpenRouter, is named twice
    // with its own amounts and not summed. The row with nothing billed is left out.
    EXPECT_EQ(BillingBasisCard::reportingText({{u"direct"_s, u"anthropic"_s, 1, 1.2, 1.2},
                                               {u"direct"_s, u"xai"_s, 1, 1, 0},
                                               {u"openrouter"_s, u"anthropic"_s, 1, 0.3, 0.3}}),
              u"Montants facturés rapportés par : Anthropic (1.20 $), Anthropic (0.30 $)."_s);
}

TEST(UsageSections, ShareBarWidths) {
    struct Case {
        double fraction;
        qreal width;
    };
    // Fractions outside 0 to 1 are clamped. A share above zero gets at least 3 pixels, as 0.001 of
    // 200 would be 0.2 and could not be seen. Not-a-number draws nothing, where a plain clamp
    // could let it through to the width.
    const Case cases[] = {{1, 200},
                          {0.5, 100},
                          {0, 0},
                          {-0.2, 0},
                          {0.001, 3},
                          {1.7, 200},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShareBar::fillWidth(c.fraction, 200), c.width) << c.fraction;
    }
}

TEST(UsageSections, BreakdownRows) {
    // A known kind gets its French name and an unknown one keeps its id, so a kind the app has no
    // name for still shows. The rows stay in the order given, even though that is not the order of
    // cost here.
    const QList<BreakdownCard::Item> kinds =
        BreakdownCard::kindItems({{u"tts"_s, 2, 0.5}, {u"rerank"_s, 1, 0}, {u"chat"_s, 10, 1}});
    EXPECT_EQ(kinds, (QList<BreakdownCard::Item>{
                         {u"Synthèse vocale"_s, 2, 0.5}, {u"rerank"_s, 1, 0}, {u"Conversation"_s, 10, 1}}));
    // The missing id makes a row the use outside projects, and it gets a name of its own.
    const QList<BreakdownCard::Item> projects =
        BreakdownCard::projectItems({{u"—"_s, std::nullopt, 3, 2}, {u"Cuisine"_s, u"proj_c"_s, 1, 1}});
    EXPECT_EQ(projects, (QList<BreakdownCard::Item>{{u"Hors projet"_s, 3, 2}, {u"Cuisine"_s, 1, 1}}));

    // The second argument is the highest cost in the card: 0.5 of 1 gives half a bar.
    const CostTable::Row half = BreakdownCard::row(kinds[0], 1);
    EXPECT_DOUBLE_EQ(half.cells[1].fraction, 0.5);
    EXPECT_EQ(half.cells[2].text, u"2 req."_s);
    EXPECT_EQ(half.cells[3].text, u"0.50 $"_s);
    EXPECT_EQ(half.accessibleName, u"Synthèse vocale : 0.50 $, 2 requêtes"_s);
    EXPECT_EQ(BreakdownCard::row({u"x"_s, 1, 0.004}, 0.004).cells[3].text, u"0.0040 $"_s);
    // With a highest cost of zero the fraction is 0 and no division takes place.
    EXPECT_EQ(BreakdownCard::row({u"x"_s, 1, 0}, 0).cells[1].fraction, 0);

    struct Shown {
        QList<UsageReport::ByProject> rows;
        bool shown;
    };
    // The card is left out for an empty list and for a single row without a project id. The last
    // case shows the limit of that rule: two such rows do show the card, so the number of rows
    // counts and not only their ids.
    const Shown shown[] = {
        {{}, false},
        {{{u"—"_s, std::nullopt, 1, 1}}, false},
        {{{u"Cuisine"_s, u"proj_c"_s, 1, 1}}, true},
        {{{u"—"_s, std::nullopt, 1, 1}, {u"—"_s, std::nullopt, 1, 1}}, true},
    };
    for (const Shown& s : shown) {
        EXPECT_EQ(BreakdownCard::showsProjects(s.rows), s.shown) << s.rows.size();
    }
}

TEST(UsageSections, ModelRows) {
    // A model id the app has no entry for, so the row has to work with what ModelIdentity makes of
    // the bare id.
    const ModelIdentity unknown(u"mystere-9000"_s);
    const UsageReport::ByModel model{u"mystere-9000"_s, u"openai"_s, 12, 0.5, 1500, 999, std::nullopt, 0};
    const CostTable::Row row = ModelCostCard::row(model, unknown, 1);
    ASSERT_EQ(row.cells.size(), 8);
    EXPECT_EQ(row.cells[0].text, unknown.name);
    // The tooltip keeps the raw id and names the provider that bills it, which the shown name
    // alone may not tell.
    EXPECT_EQ(row.cells[0].toolTip, u"mystere-9000 — facturé par OpenAI"_s);
    EXPECT_DOUBLE_EQ(row.cells[1].fraction, 0.5);
    QStringList texts;
    // Cells 0 and 1 are the name and the bar, checked above. The rest are cost, requests, input
    // tokens, output tokens, latency and errors. A latency that was not measured is a dash, while
    // zero errors is a real 0.
    for (int c = 2; c < 8; ++c) {
        texts.append(row.cells[c].text);
    }
    EXPECT_EQ(texts, (QStringList{u"0.50 $"_s, u"12"_s, u"1.5k"_s, u"999"_s, u"—"_s, u"0"_s}));
    // Zero errors stay in the muted colour and a single one turns the cell to the danger colour,
    // as the next check shows.
    EXPECT_EQ(row.cells[7].color, ColorRole::muted);
    EXPECT_EQ(
        ModelCostCard::row({u"m"_s, u"xai"_s, 1, 1, 0, 0, 2500, 1}, ModelIdentity(u"m"_s), 1).cells[7].color,
        ColorRole::danger);
    EXPECT_EQ(row.accessibleName, unknown.accessibilityLabel() + u" : 12 requêtes, 0.50 $, 0 erreurs"_s);
    // Two models at the same top cost both fill their bars.
    EXPECT_DOUBLE_EQ(ModelCostCard::row({u"a"_s, u"x"_s, 1, 3, 0, 0, {}, 0}, unknown, 3).cells[1].fraction,
                     1);
}

TEST(UsageSections, ConversationRows) {
    // A fixed present is handed to dateText(), so the relative dates do not depend on the clock of
    // the machine.
    const QDateTime now = utc(2026, 12, 15, 12);
    // Neither a title nor a last use: the row falls back to a set title and a dash, and must still
    // be able to open its conversation.
    const UsageReport::ByConversation untitled{u"conv_a"_s, QString(), 7, 0.004, std::nullopt};
    EXPECT_EQ(ConversationCostRow::title(untitled), u"Sans titre"_s);
    EXPECT_EQ(ConversationCostRow::dateText(untitled, now), u"—"_s);
    EXPECT_EQ(ConversationCostRow::accessibleText(untitled),
              u"Sans titre : 0.0040 $, 7 requêtes. Ouvrir la conversation"_s);
    const UsageReport::ByConversation recent{u"conv_b"_s, u"<b>Plan</b>"_s, 1, 2, now.addSecs(-20)};
    // The title comes back with its markup characters unchanged; nothing is stripped or escaped at
    // this step.
    EXPECT_EQ(ConversationCostRow::title(recent), u"<b>Plan</b>"_s);
    // Twenty seconds before the given present counts as just now.
    EXPECT_EQ(ConversationCostRow::dateText(recent, now), u"à l'instant"_s);
    EXPECT_EQ(ConversationCostCard::caption(5), u"les 5 plus coûteuses de la période · clic pour ouvrir"_s);
}

} // namespace
