// What a timeline row says about each kind of event: titles and symbols, status labels, an answer's
// metrics, the detail lines of each kind, the badge, tooltips and spoken label, the replay bar's
// texts, and where day headers fall in the desktop's time zone.
#include "panels/TimelineTexts.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "panels/TimelineDetails.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

using Line = TimelineDetailLine;

// The desktop's zone set to Toronto for the life of the value.
class TorontoTime {
public:
    // The old value is read in the initialiser, before the body overwrites it, because the
    // destructor can restore only what was saved here.
    TorontoTime()
        : m_previous(qgetenv("TZ")) {
        qputenv("TZ", "America/Toronto");
        // The C library keeps the zone it last read, so it is told to read TZ again. Without this
        // call, conversions made through it could stay in the earlier zone.
        tzset();
    }
    ~TorontoTime() {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. Testing for null keeps those two apart, so a machine without TZ ends up without
        // it again.
        if (m_previous.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", m_previous);
        }
        // The restored zone also has to be read again, or later tests in the same process would go
        // on in Toronto time.
        tzset();
    }

private:
    QByteArray m_previous;
};

// Expects ISO text ending in Z, so that the time is read as UTC and not as the machine's local
// time. Nothing checks the parse: a mistyped literal would give an invalid date.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// Builds an event from its type alone. Each test then assigns just the fields its case is about,
// so whatever a row leaves out counts as absent.
TimelineEvent event(const QString& type) {
    return TimelineEvent::make(type, std::nullopt, std::nullopt, true, 0);
}

// Builds an expected text line. The kind keeps its default here, which is why the branch button,
// being of another kind, is built by hand in the test that needs it.
Line text(const QString& content, Line::Style style, ColorRole color) {
    Line line;
    line.style = style;
    line.text = content;
    line.color = color;
    return line;
}

Line detail(const QString& content) {
    return text(content, Line::Style::detail, ColorRole::text2);
}

// Metrics, tool and file lines are muted by default. The colour is a parameter because a failed
// tool shows this same line in the danger colour.
Line meta(const QString& content, ColorRole color = ColorRole::muted) {
    return text(content, Line::Style::meta, color);
}

class TimelineTextsTest : public ::testing::Test {
protected:
    // The catalogue is filled directly through apply, with one available model, so names can be
    // looked up without loading anything from the address given to the client. That address is
    // dereferenced unchecked, so it must be one that fromText accepts.
    TimelineTextsTest()
        : client(*ServerConfiguration::fromText(u"http://127.0.0.1:9"_s), transport, secrets,
                 APIClient::defaultUserAgent())
        , catalog(client, nullptr) {
        AIModel fields;
        fields.id = u"claude-sonnet-4"_s;
        fields.displayName = u"Claude Sonnet 4"_s;
        fields.provider = u"anthropic"_s;
        fields.available = true;
        ModelCatalog models;
        models.models = {AIModel::make(fields)};
        catalog.apply(models);
    }

    // Members are built in the order they are declared: the client's constructor takes the
    // transport and the secrets, and the catalogue's takes the client. Reordering these
    // declarations would hand over objects that do not exist yet.
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client;
    CatalogStore catalog;
};

} // namespace

// Types are matched exactly, case included: "Prompt" is not "prompt", and falls back to its raw
// text with the dotted circle. A tool's own name replaces the title "Outil" but leaves the symbol
// alone, and its "&" comes through unescaped.
TEST_F(TimelineTextsTest, KindsTitlesAndSymbols) {
    const struct {
        QString type;
        std::optional<QString> tool;
        QString title;
        QString symbol;
    } rows[] = {
        {u"prompt"_s, {}, u"Question"_s, u"person"_s},
        {u"response"_s, {}, u"Réponse"_s, u"sparkle"_s},
        {u"model_switch"_s, {}, u"Changement de modèle"_s, u"arrow.left.arrow.right"_s},
        {u"tool"_s, {}, u"Outil"_s, u"wrench.and.screwdriver"_s},
        {u"tool"_s, u"web_search & co"_s, u"web_search & co"_s, u"wrench.and.screwdriver"_s},
        {u"file"_s, {}, u"Fichier"_s, u"doc"_s},
        {u"image"_s, {}, u"Image"_s, u"photo"_s},
        {u"artifact"_s, {}, u"Artefact"_s, u"curlybraces"_s},
        {u"branch"_s, {}, u"Branche"_s, u"arrow.triangle.branch"_s},
        {u"unknown"_s, {}, u"unknown"_s, u"circle.dotted"_s},
        {u"modelSwitch"_s, {}, u"modelSwitch"_s, u"circle.dotted"_s}, // the case name is no raw value
        {u"Prompt"_s, {}, u"Prompt"_s, u"circle.dotted"_s},
    };
    for (const auto& row : rows) {
        TimelineEvent shown = event(row.type);
        shown.tool = row.tool;
        EXPECT_EQ(TimelineTexts::kindLabel(shown), row.title) << row.type.toStdString();
        EXPECT_EQ(TimelineTexts::kindSymbol(shown), row.symbol) << row.type.toStdString();
    }
}

// A status outside the known set is shown as it came, and matching is case-sensitive, so
// "Complete" stays "Complete" while "complete" becomes "terminée". "streaming" and "running" share
// one label.
TEST_F(TimelineTextsTest, StatusLabels) {
    const std::pair<QString, QString> rows[] = {
        {u"ok"_s, u"réussi"_s},
        {u"complete"_s, u"terminée"_s},
        {u"error"_s, u"erreur"_s},
        {u"cancelled"_s, u"interrompue"_s},
        {u"incomplete"_s, u"incomplète"_s},
        {u"streaming"_s, u"en cours"_s},
        {u"running"_s, u"en cours"_s},
        {u"denied"_s, u"refusé"_s},
        {u"pending_approval"_s, u"en attente d'approbation"_s},
        {u"Complete"_s, u"Complete"_s},
        {u"weird"_s, u"weird"_s},
    };
    for (const auto& [raw, label] : rows) {
        EXPECT_EQ(TimelineTexts::statusLabel(raw), label) << raw.toStdString();
    }
}

TEST_F(TimelineTextsTest, MetricsLine) {
    // The cost inside the usage is separate from the event's own costUsd, and may be missing. The
    // rows below rely on that difference.
    const auto usage = [](qint64 input, qint64 output, std::optional<double> cost) {
        TokenUsage made;
        made.input = input;
        made.output = output;
        made.costUsd = cost;
        return made;
    };
    // The name identifies the failing row in the output. The setter changes a bare event, and an
    // empty expected line means that none of the fields it set gives a part.
    const struct {
        const char* name;
        std::function<void(TimelineEvent&)> set;
        QString line;
    } rows[] = {
        {"nothing", [](TimelineEvent&) {}, u""_s},
        {"tokens, billed cost",
         [&](TimelineEvent& e) {
             // A cost in the usage is what turns "estimé" into "facturé". The amounts also show
             // the formatting: 1234 tokens shorten to "1.2k", 0.0031 keeps four decimals, while
             // 1.5 further down is padded to "1.50".
             e.usage = usage(1234, 56, 0.0031);
             e.costUsd = 0.0031;
         },
         u"1.2k → 56 jetons · 0.0031 $ facturé"_s},
        {"zero tokens give no part",
         [&](TimelineEvent& e) {
             // Usage is present here but both counts are zero, so the line starts at the cost
             // instead of showing "0 → 0 jetons". With no cost in the usage, the 0.25 is an
             // estimate.
             e.usage = usage(0, 0, std::nullopt);
             e.costUsd = 0.25;
         },
         u"0.25 $ estimé"_s},
        {"a cost without usage is estimated", [](TimelineEvent& e) { e.costUsd = 1.5; }, u"1.50 $ estimé"_s},
        {"a zero cost shows nothing", [](TimelineEvent& e) { e.costUsd = 0; }, u""_s},
        {"a local model is free whatever it says",
         [](TimelineEvent& e) {
             // The "local:" model wins over the cost of 2 set on the next line: the text says "0
             // $", with neither "estimé" nor "facturé".
             e.model = u"local:qwen2.5"_s;
             e.costUsd = 2;
         },
         u"local · 0 $"_s},
        {"latency, first token, route, sources",
         [](TimelineEvent& e) {
             // 9300 ms is shown in seconds as "9.3 s" while 420 ms stays in milliseconds. The
             // server's raw "anthropic" is shown as "Anthropic", and the parts are joined in a
             // fixed order.
             e.latencyMs = 9300;
             e.ttftMs = 420;
             Routing routing;
             routing.servedBy = u"anthropic"_s;
             e.routing = routing;
             e.citations = 3;
         },
         u"9.3 s · 1er jeton 420 ms · Anthropic · 3 sources"_s},
        {"one source", [](TimelineEvent& e) { e.citations = 1; }, u"1 source"_s},
        {"no sources", [](TimelineEvent& e) { e.citations = 0; }, u""_s},
        {"a route without its server", [](TimelineEvent& e) { e.routing = Routing{}; }, u""_s},
    };
    for (const auto& row : rows) {
        // A new event for each row keeps a field set by one case from leaking into the next.
        TimelineEvent answer = event(u"response"_s);
        row.set(answer);
        EXPECT_EQ(TimelineTexts::metricsLine(answer), row.line) << row.name;
    }
}

TEST_F(TimelineTextsTest, DetailLinesOfEachKind) {
    // The button line is compared whole with the one produced, so both its kind and its French
    // text matter.
    Line branchButton;
    branchButton.kind = Line::Kind::branchButton;
    branchButton.text = u"Ouvrir la branche"_s;
    const struct {
        const char* name;
        QString type;
        std::function<void(TimelineEvent&)> set;
        bool canOpenBranch;
        QList<Line> lines;
    } rows[] = {
        {"question: clean preview and attachments",
         u"prompt"_s,
         [](TimelineEvent& e) {
             // Cleaning drops the bold and code marks and turns the line break into a space, so
             // the preview reads as one line.
             e.preview = u"**Plan** du voyage\n`Gaspésie`"_s;
             e.attachments = 2;
         },
         false,
         {detail(u"Plan du voyage Gaspésie"_s),
          text(u"2 pièces jointes"_s, Line::Style::small, ColorRole::muted)}},
        {"question: a preview of marks only, one attachment",
         u"prompt"_s,
         [](TimelineEvent& e) {
             // Nothing is left of this preview once the marks and blanks are gone. The detail line
             // is then omitted instead of being shown empty, and the attachment line comes first,
             // in the singular.
             e.preview = u"** __ \n``"_s;
             e.attachments = 1;
         },
         false,
         {text(u"1 pièce jointe"_s, Line::Style::small, ColorRole::muted)}},
        {"question: no attachments", u"prompt"_s, [](TimelineEvent& e) { e.attachments = 0; }, false, {}},
        {"answer: complete has no status line",
         u"response"_s,
         [](TimelineEvent& e) {
             // "complete" is the expected outcome and adds no status line, unlike "ok" below,
             // which is shown in the warning colour. What remains is the metrics line, styled as
             // meta.
             e.status = u"complete"_s;
             e.latencyMs = 800;
         },
         false,
         {meta(u"800 ms"_s)}},
        {"answer: error in danger",
         u"response"_s,
         [](TimelineEvent& e) { e.status = u"error"_s; },
         false,
         {text(u"erreur"_s, Line::Style::status, ColorRole::danger)}},
        {"answer: ok in warn",
         u"response"_s,
         [](TimelineEvent& e) { e.status = u"ok"_s; },
         false,
         {text(u"réussi"_s, Line::Style::status, ColorRole::warn)}},
        {"answer: an unknown status unchanged",
         u"response"_s,
         [](TimelineEvent& e) { e.status = u"weird"_s; },
         false,
         {text(u"weird"_s, Line::Style::status, ColorRole::warn)}},
        {"tool: status and duration",
         u"tool"_s,
         [](TimelineEvent& e) {
             // For a tool the status and the duration share one meta line, joined by a dot, with
             // 1500 ms shown as "1.5 s". An answer instead gets a separate status line.
             e.status = u"pending_approval"_s;
             e.durationMs = 1500;
         },
         false,
         {meta(u"en attente d'approbation · 1.5 s"_s)}},
        {"tool: an error in danger",
         u"tool"_s,
         [](TimelineEvent& e) { e.status = u"error"_s; },
         false,
         {meta(u"erreur"_s, ColorRole::danger)}},
        {"tool: nothing keeps an empty line", u"tool"_s, [](TimelineEvent&) {}, false, {meta(u""_s)}},
        {"file: name, type and size",
         u"file"_s,
         [](TimelineEvent& e) {
             // The file name takes precedence over the title, which must not appear. The size is
             // divided by 1024: 48213 / 1024 is about 47.08, shown as "47 Ko"; dividing by 1000
             // would give 48.
             e.filename = u"devis.pdf"_s;
             e.title = u"ignoré"_s;
             e.mime = u"application/pdf"_s;
             e.sizeBytes = 48213;
         },
         false,
         {detail(u"devis.pdf"_s), meta(u"application/pdf · 47 Ko"_s)}},
        {"image: the title, then the preview; no meta line",
         u"image"_s,
         [](TimelineEvent& e) { e.preview = u"une carte"_s; },
         false,
         {detail(u"une carte"_s)}},
        {"file: nothing at all", u"file"_s, [](TimelineEvent&) {}, false, {}},
        {"artefact: title, type and version",
         u"artifact"_s,
         [](TimelineEvent& e) {
             // The type and the version are joined as "html · v3". When both are missing, the next
             // row still expects an empty meta line, whereas a file with no fields gives no line
             // at all.
             e.title = u"Tableau"_s;
             e.artifactType = u"html"_s;
             e.version = 3;
         },
         false,
         {detail(u"Tableau"_s), meta(u"html · v3"_s)}},
        {"artefact: nothing keeps an empty meta line",
         u"artifact"_s,
         [](TimelineEvent&) {},
         false,
         {meta(u""_s)}},
        {"branch: title and button",
         u"branch"_s,
         [](TimelineEvent& e) { e.title = u"Piste & variante"_s; },
         true,
         {detail(u"Piste & variante"_s), branchButton}},
        {"branch: without the action, the title only",
         u"branch"_s,
         [](TimelineEvent& e) { e.title = u"Piste"_s; },
         false,
         {detail(u"Piste"_s)}},
        {"unknown: the first available of preview, title, file name, tool",
         u"weird"_s,
         [](TimelineEvent& e) {
             // With both a title and a tool set, the title is the one shown, and the tool adds no
             // second line.
             e.title = u"Titre"_s;
             e.tool = u"outil"_s;
         },
         false,
         {detail(u"Titre"_s)}},
        {"unknown: nothing", u"unknown"_s, [](TimelineEvent&) {}, false, {}},
    };
    for (const auto& row : rows) {
        TimelineEvent shown = event(row.type);
        row.set(shown);
        // The last argument decides whether a branch row gets its button, so the two branch rows
        // differ by that flag as well as by title.
        EXPECT_EQ(TimelineDetails::lines(shown, catalog, row.canOpenBranch), row.lines) << row.name;
    }
}

TEST_F(TimelineTextsTest, ModelLinesNameModelsThroughTheCatalogue) {
    TimelineEvent answer = event(u"response"_s);
    answer.model = u"claude-sonnet-4"_s;
    const QList<Line> lines = TimelineDetails::lines(answer, catalog, false);
    // The answer has no status and no metrics, so the model line stands alone. The assertion stops
    // the test before lines[0] would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 1);
    // An answer's model is carried in the "to" field, the same one that a model change uses for
    // its target.
    EXPECT_EQ(lines[0].kind, Line::Kind::model);
    EXPECT_EQ(lines[0].to->name, u"Claude Sonnet 4"_s) << "answers use the full name";

    TimelineEvent change = event(u"model_switch"_s);
    change.to = u"claude-sonnet-4"_s;
    const QList<Line> switched = TimelineDetails::lines(change, catalog, false);
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched[0].kind, Line::Kind::modelChange);
    // The event names no earlier model, so the line leaves that side empty and still shows the
    // target.
    EXPECT_FALSE(switched[0].from);
    EXPECT_EQ(switched[0].to->name, u"Sonnet 4"_s) << "changes use the short name";
}

TEST_F(TimelineTextsTest, BadgeTooltipsAndSpokenLabel) {
    // Must be alive before the time text is made further down. In January Toronto is five hours
    // behind UTC, so 14:00:09Z is shown as 9 h 00.
    const TorontoTime toronto;
    TimelineEvent variant = event(u"response"_s);
    variant.variant = 2;
    variant.variants = 3;
    // Being inactive adds "(non affichée)" to the badge's tooltip, and the closing words to the
    // spoken label.
    variant.active = false;
    variant.at = utc("2026-01-14T14:00:09Z");
    variant.model = u"claude-sonnet-4"_s;
    variant.preview = u"**Voici**\nla suite"_s;
    EXPECT_EQ(TimelineTexts::variantBadge(variant), u"2/3"_s);
    EXPECT_EQ(TimelineTexts::variantToolTip(variant), u"Variante 2 sur 3 (non affichée)"_s);
    EXPECT_EQ(TimelineTexts::rowToolTip(variant, false), u"Variante non affichée dans le fil"_s);
    // With the second argument true, the row's tooltip names what a click does, even for a variant
    // that is not displayed.
    EXPECT_EQ(TimelineTexts::rowToolTip(variant, true), u"Afficher dans la conversation"_s);
    const QString time = TimelineTexts::timeText(variant);
    // The hour is accepted with or without a leading zero. The text actually produced is then
    // reused in the spoken label, so that check does not depend on the padding.
    EXPECT_TRUE(time.startsWith(u"9 h 00"_s) || time.startsWith(u"09 h 00"_s)) << time.toStdString();
    // The expected model part is taken from the catalogue identity, and only its beginning is
    // fixed here, so the spoken label must agree with that identity word for word.
    const QString model = CatalogIdentity::identity(catalog, variant.model).accessibilityLabel();
    EXPECT_TRUE(model.startsWith(u"Claude Sonnet 4, "_s)) << model.toStdString();
    EXPECT_EQ(TimelineTexts::spokenLabel(variant, catalog),
              u"Réponse, "_s + time + u", "_s + model + u", Voici la suite, variante non affichée"_s);

    // One variant out of one gives no badge. The preview is made of marks only, so the spoken
    // label falls back to the title. The missing date is spoken as a dash, and the missing model
    // leaves no part.
    TimelineEvent single = event(u"tool"_s);
    single.variant = 1;
    single.variants = 1;
    single.preview = u"** \n"_s;
    single.title = u"Recherche"_s;
    EXPECT_FALSE(TimelineTexts::variantBadge(single));
    EXPECT_EQ(TimelineTexts::rowToolTip(single, false), u"Outil"_s);
    EXPECT_EQ(TimelineTexts::spokenLabel(single, catalog), u"Outil, —, Recherche"_s);
}

TEST_F(TimelineTextsTest, PositionSpeedAndProgressTexts) {
    // Twelve empty entries: undated events still count as steps. Before the first step the text
    // gives the total alone, and one step forward turns it into "1 / 12".
    ReplayCursor cursor(QList<std::optional<QDateTime>>(12));
    EXPECT_EQ(TimelineTexts::positionText(cursor), u"12 événements"_s);
    EXPECT_EQ(TimelineTexts::positionAccessibleLabel(cursor), u"12 événements"_s);
    cursor.stepForward();
    EXPECT_EQ(TimelineTexts::positionText(cursor), u"1 / 12"_s);
    EXPECT_EQ(TimelineTexts::positionAccessibleLabel(cursor), u"Événement 1 sur 12"_s);
    EXPECT_EQ(TimelineTexts::speedAccessibleLabel(ReplayCursor::Speed::X4), u"Vitesse du replay : 4×"_s);
    EXPECT_EQ(TimelineTexts::progressValueText(0.5), u"50 %"_s);
    // A third is 33.33 percent, shown without decimals.
    EXPECT_EQ(TimelineTexts::progressValueText(1.0 / 3), u"33 %"_s);
}

TEST_F(TimelineTextsTest, DaysAreLocalCalendarDays) {
    const TorontoTime toronto;
    // A null pointer stands for an event without a date, so the lists below can mix dated and
    // undated events.
    const auto at = [](const char* time) {
        TimelineEvent shown = event(u"prompt"_s);
        if (time != nullptr) {
            shown.at = utc(time);
        }
        return shown;
    };
    // 23:50 and 00:10 in Toronto are two days (in UTC they would be one).
    EXPECT_EQ(TimelineTexts::dayOpenings({at("2026-01-15T04:50:00Z"), at("2026-01-15T05:10:00Z")}),
              QList<bool>({true, true}));
    // An undated event between two of one day neither opens nor breaks it.
    EXPECT_EQ(
        TimelineTexts::dayOpenings({at("2026-01-14T14:00:00Z"), at(nullptr), at("2026-01-14T15:00:00Z")}),
        QList<bool>({true, false, false}));
    // Undated first: the first dated event still opens its day.
    EXPECT_EQ(TimelineTexts::dayOpenings({at(nullptr), at("2026-01-14T14:00:00Z")}),
              QList<bool>({false, true}));
}
