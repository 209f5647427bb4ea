// What counts as an active search filter, and the file types' raw values.
#include "api/SearchFilters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace parlane;

TEST(SearchFilters, ActiveCountIgnoresSemantic) {
    // Builds a filter from the defaults plus one edit, so each row names just the fields it
    // changes.
    const auto make = [](auto edit) {
        SearchFilters filters;
        edit(filters);
        return filters;
    };
    struct Case {
        const char* name;
        SearchFilters filters;
        int count;
    };
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // A field counts once it is set, whatever it holds: a null QString in modelId still gives 1.
    // The last row sets four text fields, two dates, the favourites flag and the file type, 4 + 2
    // + 1 + 1 = 8.
    const Case cases[] = {
        {"defaults", {}, 0},
        {"semantic off is a mode", make([](SearchFilters& f) { f.semantic = false; }), 0},
        {"empty model id counts", make([](SearchFilters& f) { f.modelId = QString(); }), 1},
        {"only from", make([&](SearchFilters& f) { f.from = date; }), 1},
        {"favourites", make([](SearchFilters& f) { f.favoritesOnly = true; }), 1},
        {"all eight", make([&](SearchFilters& f) {
             f.modelId = f.provider = f.projectId = f.role = QStringLiteral("x");
             f.from = f.to = date;
             f.favoritesOnly = true;
             f.fileType = SearchFilters::FileType::pdf;
         }),
         8},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.filters.activeCount(), row.count) << row.name;
        // isEmpty() must agree with the count, so switching semantic off still leaves the filters
        // empty.
        EXPECT_EQ(row.filters.isEmpty(), row.count == 0) << row.name;
    }
}

TEST(SearchFilters, QueryAlwaysHoldsTheTenNames) {
    // Unset filters keep their names in the query, and the search text goes through untrimmed. The
    // keys are compared in alphabetical order.
    const QueryItems items = SearchFilters().queryParameters(QStringLiteral(" a "));
    EXPECT_EQ(items.keys(), QStringList({"favorite", "fileType", "from", "model", "project", "provider", "q",
                                         "role", "semantic", "to"}));
    EXPECT_EQ(items.value(QStringLiteral("q")), QStringLiteral(" a "));
}

TEST(SearchFilters, EqualityIncludesSemanticAndTheInstant) {
    SearchFilters off;
    off.semantic = false;
    // Equality is stricter than activeCount(): semantic adds nothing to the count, yet two filters
    // that differ in it are not equal.
    EXPECT_NE(SearchFilters(), off);
    SearchFilters utc;
    utc.from = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    SearchFilters offset;
    // The same instant, 1,000 ms after the epoch, written at an offset of one hour. QDateTime
    // compares instants, so the filters are equal until one millisecond is added.
    offset.from = QDateTime::fromMSecsSinceEpoch(1000, Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(utc, offset);
    offset.from = offset.from->addMSecs(1);
    EXPECT_NE(utc, offset);
}

TEST(SearchFilters, FileTypesFromExactRawValuesOnly) {
    struct Case {
        QString text;
        std::optional<SearchFilters::FileType> type;
    };
    // Neither case nor blanks are forgiven: "PDF" and " any" give no type, and neither does a null
    // string.
    const Case cases[] = {
        {QStringLiteral("image"), SearchFilters::FileType::image},
        {QStringLiteral("pdf"), SearchFilters::FileType::pdf},
        {QStringLiteral("document"), SearchFilters::FileType::document},
        {QStringLiteral("any"), SearchFilters::FileType::any},
        {QStringLiteral("PDF"), std::nullopt},
        {QStringLiteral(" any"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SearchFilters::fileTypeFromRawValue(row.text), row.type) << row.text.toStdString();
    }
    EXPECT_EQ(label(SearchFilters::FileType::any), QStringLiteral("Avec fichier"));
    // A new file type changes this count and needs its own row above.
    EXPECT_EQ(SearchFilters::allFileTypes().size(), 4);
}
