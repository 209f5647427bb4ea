// Renders every design-system component in light and dark into the build tree's gallery folder, so a
// person can look at them, each page held to the layout check.
#include "GalleryPage.h"

#include "design/Banner.h"
#include "design/CapabilityGlyphs.h"
#include "design/CardFrame.h"
#include "design/CatalogNotice.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/EmptyStateView.h"
#include "design/FigureText.h"
#include "design/FloatSurface.h"
#include "design/FlowLayout.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/LumenLine.h"
#include "design/MetaChip.h"
#include "design/ModelBadge.h"
#include "design/ModelChip.h"
#include "design/ModelMark.h"
#include "design/RouteBadge.h"
#include "design/SectionCaption.h"
#include "design/SegmentedControl.h"
#include "design/SourcedFigure.h"
#include "design/StatusPill.h"
#include "design/ToastCenter.h"
#include "design/ToastOverlay.h"
#include "support/LayoutCheck.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace parlane;
using parlane::test::renderPage;
using parlane::test::schemeName;

namespace {

// The test parameter is the colour scheme. renderPage leaves its scheme on the shared tokens, so
// TearDown puts light back; otherwise a dark run would leak into later tests of the same process.
class Gallery : public ::testing::TestWithParam<ColorScheme> {
protected:
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

TEST_P(Gallery, Banners) {
    renderPage(QStringLiteral("banners"), GetParam(), QSize(520, 190), [](QWidget* page) {
        // A layout built on the page makes the page the parent of the widgets added to it. They
        // are created without a parent here and are destroyed with the page, when renderPage
        // returns.
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        // The three banners differ in kind and in what they carry: text alone, text with a titled
        // action, then the same with a second callback. The callbacks are empty because nothing is
        // clicked.
        column->addWidget(
            new Banner(Banner::Kind::info, QStringLiteral("La synchronisation reprendra à la reconnexion.")));
        column->addWidget(new Banner(Banner::Kind::warning, QStringLiteral("Le serveur répond lentement."),
                                     QStringLiteral("Réessayer"), [] {}));
        column->addWidget(new Banner(
            Banner::Kind::error, QStringLiteral("Envoi impossible : le serveur a refusé la requête."),
            QStringLiteral("Réessayer"), [] {}, [] {}));
        // The stretch takes the height left over, so the banners keep to their own height at the
        // top of the page.
        column->addStretch();
    });
}

TEST_P(Gallery, ButtonsPillsAndChips) {
    renderPage(QStringLiteral("controls"), GetParam(), QSize(520, 200), [](QWidget* page) {
        auto* grid = new QVBoxLayout(page);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(12);
        // A row layout without a parent is adopted by the column through addLayout, which also
        // gives its widgets to the page.
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new IconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copier")));
        buttons->addWidget(new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Régénérer")));
        buttons->addWidget(new IconButton(QStringLiteral("star"), QStringLiteral("Favori")));
        // The one button with an explicit role, next to three that use the default, so the two
        // looks can be compared in one row.
        buttons->addWidget(new IconButton(QStringLiteral("trash"), QStringLiteral("Supprimer"),
                                          IconButton::Role::destructive));
        buttons->addStretch();
        grid->addLayout(buttons);
        auto* pills = new QHBoxLayout;
        pills->setSpacing(8);
        pills->addWidget(new StatusPill(QStringLiteral("En ligne"), ColorRole::ok,
                                        QStringLiteral("checkmark.circle.fill")));
        // This pill has no symbol, unlike its two neighbours, so the row shows both forms.
        pills->addWidget(new StatusPill(QStringLiteral("Lent"), ColorRole::warn));
        pills->addWidget(
            new StatusPill(QStringLiteral("Échec"), ColorRole::danger, QStringLiteral("xmark.octagon")));
        pills->addWidget(new MetaChip(QStringLiteral("clock"), QStringLiteral("1,2 s")));
        pills->addWidget(new MetaChip(QStringLiteral("doc.on.doc"), QStringLiteral("12 480 jetons"),
                                      QStringLiteral("Jetons utilisés")));
        pills->addStretch();
        grid->addLayout(pills);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        // The first three chips go through the style's two flags one at a time: first set, none
        // set, second set.
        chips->addWidget(new ChipButton(QStringLiteral("Tous"), ChipStyle{true, false}));
        chips->addWidget(new ChipButton(QStringLiteral("Vision"), ChipStyle{false, false}));
        // Qt's own buttons read an ampersand as a shortcut mark, so this label shows what the chip
        // makes of one.
        chips->addWidget(new ChipButton(QStringLiteral("Outils & code"), ChipStyle{false, true}));
        auto* pressed = new ChipButton(QStringLiteral("Pressée"), ChipStyle{false, false});
        // setDown gives the pressed state without a mouse event, so it holds until the picture is
        // taken.
        pressed->setDown(true);
        chips->addWidget(pressed);
        chips->addStretch();
        grid->addLayout(chips);
        grid->addWidget(new SectionCaption(QStringLiteral("Modèles récents")));
        auto* figures = new QHBoxLayout;
        // The first figure names its source and the second does not, so both forms appear side by
        // side.
        figures->addWidget(
            new SourcedFigure(QStringLiteral("Coût du mois"), QStringLiteral("12,48 $"),
                              QStringLiteral("Selon les tarifs publiés par les fournisseurs")));
        figures->addWidget(new SourcedFigure(QStringLiteral("Contexte"), QStringLiteral("128 000 jetons")));
        grid->addLayout(figures);
        grid->addStretch();
    });
}

TEST_P(Gallery, SegmentedControls) {
    renderPage(QStringLiteral("segmented"), GetParam(), QSize(520, 130), [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        auto* periods = new SegmentedControl(QStringLiteral("Période"));
        // Plain char literals here, turned into text with fromUtf8 because "Personnalisé" is not
        // ASCII.
        const char* labels[] = {"7 jours", "30 jours", "90 jours", "Ce mois", "Personnalisé"};
        for (const char* label : labels) {
            // The same string serves as both arguments, whereas the theme control below pairs a
            // fixed English key with a French title.
            periods->addSegment(QString::fromUtf8(label), QString::fromUtf8(label));
        }
        // Selected only once the segments exist, since the index refers to one of them: 1 is "30
        // jours".
        periods->setCurrentIndex(1);
        column->addWidget(periods);
        // No selection is made on this control, so the picture shows the one it starts with.
        auto* theme = new SegmentedControl(QStringLiteral("Apparence"));
        theme->addSegment(QStringLiteral("system"), QStringLiteral("Système"));
        theme->addSegment(QStringLiteral("light"), QStringLiteral("Clair"));
        theme->addSegment(QStringLiteral("dark"), QStringLiteral("Sombre"));
        column->addWidget(theme);
        column->addStretch();
    });
}

TEST_P(Gallery, EmptyState) {
    renderPage(QStringLiteral("empty-state"), GetParam(), QSize(420, 240), [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        // No stretch follows, so the view gets the whole page inside the layout's margins and the
        // picture shows how it uses spare room.
        column->addWidget(
            new EmptyStateView(QStringLiteral("folder"), QStringLiteral("Aucun fichier"),
                               QStringLiteral("Les fichiers joints à vos conversations apparaîtront ici.")));
    });
}

TEST_P(Gallery, FloatSurfacesAndToasts) {
    // The setting lives in the shared tokens, so its value is kept here and put back once both
    // surfaces are built.
    const bool reduce = DesignTokens::shared().reduceTransparency();
    // The clock and the toast centres are declared outside the fill function because the overlays
    // work with them for as long as the page lives. renderPage destroys the page before it
    // returns, so they outlast it. The clock comes first as both centres are built on it.
    test::ManualClock clock;
    ToastCenter success(clock);
    ToastCenter failure(clock);
    // Capturing by reference is sound because renderPage calls the function before returning and
    // does not keep it.
    renderPage(QStringLiteral("surfaces"), GetParam(), QSize(520, 300), [&](QWidget* page) {
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(8, 8, 8, 8);
        for (bool translucent : {false, true}) {
            // The first pass turns transparency off for the opaque surface, the second turns it
            // on. The value is restored before the page is shown, so any difference between the
            // two surfaces has to come from the moment each was built.
            DesignTokens::shared().setReduceTransparency(!translucent);
            auto* surface = new FloatSurface(FloatSurface::Style{20, ColorRole::border, 1, true});
            auto* inner = new QVBoxLayout(surface);
            auto* label = new QLabel(translucent ? QStringLiteral("Translucide") : QStringLiteral("Opaque"));
            inner->addWidget(label);
            row->addWidget(surface);
        }
        DesignTokens::shared().setReduceTransparency(reduce);
        auto* toasts = new QWidget;
        // Keeps the toast column from being squeezed by the two surfaces that share the row with
        // it.
        toasts->setMinimumWidth(240);
        auto* toastColumn = new QVBoxLayout(toasts);
        toastColumn->setContentsMargins(0, 0, 0, 0);
        // One host and one centre per toast: the success and the failure message can then be seen
        // at the same time, one above the other.
        auto* top = new QWidget;
        auto* bottom = new QWidget;
        toastColumn->addWidget(top);
        toastColumn->addWidget(bottom);
        auto* first = new ToastOverlay(top, success);
        auto* second = new ToastOverlay(bottom, failure);
        // Shown only after the overlays are attached to their centres, and before their presence
        // is set to 1 below.
        success.show(QStringLiteral("Copié"));
        // The no-break space keeps the colon on the same line as the word before it, as French
        // typography asks.
        failure.show(QStringLiteral("Enregistrement impossible\u00A0: disque plein"), true);
        // Drawn where the spring ends, without waiting for it.
        first->setPresence(1);
        second->setPresence(1);
        row->addWidget(toasts);
    });
}

TEST_P(Gallery, Cards) {
    renderPage(QStringLiteral("cards"), GetParam(), QSize(520, 170), [](QWidget* page) {
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(0);
        // Two cards edge to edge show two borders; padding 10 and 16 differ only inside.
        for (qreal padding : {10.0, 16.0}) {
            // The content's own area, outlined so the padding shows.
            auto* text = new QLabel(QStringLiteral("Marge intérieure de %1 px").arg(padding));
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setStyleSheet(QStringLiteral("QLabel { border: 1px dashed #9a9aa5; padding: 4px; }"));
            // Equal stretch factors share the page's width between the cards, which leaves the
            // padding as the difference to look at.
            row->addWidget(new CardFrame(text, padding), 1);
        }
    });
}

TEST_P(Gallery, Symbols) {
    const QStringList names = IconTable::symbolNames();
    // The page height follows the number of symbols: four to a row, rounded up, 26 px a row plus
    // 40. Ten symbols would give (10 + 3) / 4 = 3 rows and 40 + 78 = 118 px.
    renderPage(QStringLiteral("symbols"), GetParam(), QSize(560, 40 + 26 * int((names.size() + 3) / 4)),
               [&](QWidget* page) {
                   // The grid keeps its default margins and spacing; if the cells need more than
                   // the computed height, renderPage enlarges the page to its minimum size.
                   auto* grid = new QGridLayout(page);
                   for (int index = 0; index < names.size(); ++index) {
                       auto* cell = new QHBoxLayout;
                       // The symbol's own name doubles as the button's text argument, so a picture
                       // can be traced back to its entry.
                       cell->addWidget(new IconButton(names[index], names[index]));
                       auto* label = new QLabel(names[index]);
                       label->setFont(DesignTokens::font(FontRole::label));
                       cell->addWidget(label, 1);
                       // Fills the grid row by row: index 5 lands in row 1, column 1.
                       grid->addLayout(cell, index / 4, index % 4);
                   }
               });
}

TEST_P(Gallery, TypeScale) {
    renderPage(QStringLiteral("type"), GetParam(), QSize(520, 300), [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        // Each sample names its role and size in its own text, so the picture can be read without
        // the code. These sizes are only text: the font comes from the role, so a change in the
        // tokens has to be copied here by hand.
        const std::pair<FontRole, const char*> rows[] = {
            {FontRole::display, "Display 28 — Bonjour"},
            {FontRole::title, "Title 20 — Fournisseurs"},
            {FontRole::headline, "Headline 16 — Modèles"},
            {FontRole::bodyMedium, "Body medium 13 — Nom"},
            {FontRole::body, "Body 13 — Le texte des lignes 🙂"},
            {FontRole::label, "Label 11,5 — Métadonnées"},
            {FontRole::micro, "MICRO 10,5 — LÉGENDE"},
            {FontRole::callout, "Callout 12 — Message"},
            {FontRole::caption2, "Caption 10 — 1 234 jetons"}};
        for (const auto& [role, text] : rows) {
            // The samples hold accents, long dashes and an emoji, so they are decoded as UTF-8.
            auto* label = new QLabel(QString::fromUtf8(text));
            label->setFont(DesignTokens::font(role));
            column->addWidget(label);
        }
        // Zero and capital O, then one, small l and capital I: look-alikes that a code font has to
        // keep apart.
        auto* code = new QLabel(QStringLiteral("let code = \"JetBrains Mono\" // 0O1lI"));
        // The code font is not one of the roles in the table above, so it is asked for separately
        // with its size.
        code->setFont(DesignTokens::codeFont(13));
        column->addWidget(code);
    });
}

// The seventeen roles and the accent gradient, as swatches with their names.
class Swatches : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        painter.fillRect(rect(), tokens.color(ColorRole::bg));
        painter.setFont(DesignTokens::font(FontRole::label));
        // The bound is inclusive on purpose: indexes below colorRoleCount are roles, and the one
        // extra step draws the gradient.
        for (int index = 0; index <= colorRoleCount; ++index) {
            // Six cells to a row, 84 px apart across and 64 px down; each is 72 x 36, which leaves
            // 12 px between neighbours and room for a name below. Index 7 is column 1 of row 1, at
            // x = 12 + 84 = 96 and y = 12 + 64 = 76.
            const QRectF cell(12 + (index % 6) * 84, 12 + (index / 6) * 64, 72, 36);
            painter.setPen(tokens.color(ColorRole::border));
            if (index < colorRoleCount) {
                // The cast relies on the roles being numbered from 0 without gaps.
                painter.setBrush(tokens.color(ColorRole(index)));
            } else {
                // A linear gradient is placed in the painter's coordinates, not relative to the
                // shape, so it is built from this cell's own corners.
                QLinearGradient gradient(cell.topLeft(), cell.bottomRight());
                gradient.setColorAt(0, tokens.color(ColorRole::accent));
                gradient.setColorAt(1, DesignTokens::accentViolet());
                painter.setBrush(gradient);
            }
            painter.drawRoundedRect(cell, 8, 8);
            // The pen is switched for the name, since it also colours text; the next turn of the
            // loop sets the border colour again.
            painter.setPen(tokens.color(ColorRole::text2));
            const QString name = index < colorRoleCount ? DesignTokens::roleName(ColorRole(index))
                                                        : QStringLiteral("accent→violet");
            // The name may run over the full 84 px step, slightly wider than its swatch, but not
            // into the next name.
            painter.drawText(QRectF(cell.left(), cell.bottom() + 2, 84, 16), Qt::AlignLeft, name);
        }
    }
};

TEST_P(Gallery, ColourRoles) {
    renderPage(QStringLiteral("colours"), GetParam(), QSize(520, 210), [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        // Without margins the swatches cover the whole page, and their paint code adds its own 12
        // px border. Three rows need 12 + 2 * 64 + 36 = 176 px, plus 18 for the last names, which
        // fits in 210.
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new Swatches);
    });
}

// Both steps fall back instead of failing: JSON that does not parse becomes an empty value, and a
// value that does not decode becomes a default model. A typo in a sample therefore shows as an odd
// picture, not as a failed test.
AIModel galleryModel(const char* json) {
    return AIModel::decode(JSONValue::parse(json).value_or(JSONValue())).valueOr(AIModel());
}

// The colour is read once, while the caption is built, and stays in its palette. That works
// because renderPage sets the scheme before it fills the page.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(DesignTokens::font(FontRole::label));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::shared().color(ColorRole::muted));
    label->setPalette(palette);
    return label;
}

// Marks of every look and size: initials tiles, maker monograms, their colour variants.
QHBoxLayout* marksRow() {
    // The row is returned without a parent; the caller has to add it to a layout, which then owns
    // it.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Pairs of an optional logo key and a name. The first two have no key, and their names are
    // awkward for initials: one starts with a parenthesis, the other holds no letter at all.
    const std::pair<std::optional<QString>, QString> marks[] = {
        {std::nullopt, QStringLiteral("(Zeta Labs)")},
        {std::nullopt, QStringLiteral("—")},
        {QStringLiteral("openai"), QStringLiteral("OpenAI")},
        {QStringLiteral("anthropic"), QStringLiteral("Anthropic")},
        {QStringLiteral("mistral"), QStringLiteral("Mistral AI")},
        {QStringLiteral("xai"), QStringLiteral("xAI")},
        {QStringLiteral("local"), QStringLiteral("Orchane AI")}};
    for (qreal size : {14.0, 18.0, 28.0}) {
        for (const auto& [logo, name] : marks) {
            // The last argument is true only at 28, the size the caption announces for the colour
            // variants. Comparing reals with == is exact here because both sides are the same
            // literal.
            row->addWidget(new ModelMark(logo, name, size, size == 28.0));
        }
        row->addSpacing(8);
    }
    row->addStretch();
    return row;
}

TEST_P(Gallery, ModelIdentity) {
    renderPage(QStringLiteral("model-identity"), GetParam(), QSize(600, 430), [](QWidget* page) {
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        column->addWidget(
            caption(QStringLiteral("Marques : initiales, monogrammes, variantes couleur (28)")));
        // addLayout takes over the row that marksRow built, and its marks become children of the
        // page.
        column->addLayout(marksRow());

        column->addWidget(caption(QStringLiteral("Routes et avis de catalogue")));
        auto* routes = new QHBoxLayout;
        routes->setSpacing(8);
        // The route names are plain ASCII, so fromLatin1 reads them unchanged.
        for (const char* route : {"direct", "local", "openrouter", "azure"}) {
            routes->addWidget(new RouteBadge(QString::fromLatin1(route)));
        }
        // The two notices differ in their flag as well as in the route they are given.
        routes->addWidget(new CatalogNotice(false, QStringLiteral("local")));
        routes->addWidget(new CatalogNotice(true, QStringLiteral("openrouter")));
        routes->addStretch();
        column->addLayout(routes);

        column->addWidget(caption(QStringLiteral("Puces de modèle")));
        // The samples vary on purpose: with and without a creator, verified or from the catalogue,
        // with a prefixed id, and with "&" and "<b>" in a name to show how the chip draws markup
        // characters. The second needs the json delimiter because its name ends in a parenthesis
        // followed by a quote, which would close a plain raw string.
        const AIModel models[] = {
            galleryModel(R"({"id":"gpt-5","displayName":"GPT-5","status":"verified"})"),
            galleryModel(
                R"json({"id":"claude-opus","displayName":"Claude Opus 4 (2025-05-14)","creator":"anthropic",
                "creatorName":"Anthropic","status":"verified"})json"),
            galleryModel(
                R"({"id":"or:mistralai/mistral-large","displayName":"Mistral Large","status":"catalog"})"),
            galleryModel(R"({"id":"local:qwen3:8b","displayName":"Qwen3 8B & co <b>","status":"catalog"})"),
            galleryModel(R"({"id":"or:zeta/z-1","displayName":"Z-1 Preview","status":"verified"})"),
        };
        for (const AIModel& model : models) {
            // The chips are built from a ModelIdentity made on the spot, with one shared set of
            // options, so the differences between them come from the models.
            column->addWidget(
                new ModelChip(ModelIdentity(model, true),
                              {18, DesignTokens::font(FontRole::bodyMedium), true, true, false}));
        }

        column->addWidget(caption(QStringLiteral("Capacités, badges de modèle, lignes lumineuses")));
        auto* details = new QHBoxLayout;
        details->setSpacing(14);
        // All six capabilities are on, so the two glyph rows below start from the same full list.
        const AIModel capable = galleryModel(R"({"id":"m","capabilities":{"vision":true,"reasoning":true,
            "tools":true,"audioInput":true,"imageGeneration":true,"structuredOutput":true}})");
        // Only the first part of the naming is supplied, a function from capability key to symbol;
        // the second is left empty.
        const CapabilityGlyphs::Naming naming{
            [](const QString& key) {
                // The table is static, so it is built on the first call and reused by both glyph
                // rows.
                static const QHash<QString, QString> symbols = {
                    {QStringLiteral("vision"), QStringLiteral("eye")},
                    {QStringLiteral("reasoning"), QStringLiteral("brain")},
                    {QStringLiteral("tools"), QStringLiteral("wrench.and.screwdriver")},
                    {QStringLiteral("audioInput"), QStringLiteral("mic")},
                    {QStringLiteral("imageGeneration"), QStringLiteral("photo")},
                    {QStringLiteral("structuredOutput"), QStringLiteral("curlybraces")}};
                // A key outside the table gets a circle instead of an empty name.
                return symbols.value(key, QStringLiteral("circle"));
            },
            {}};
        details->addWidget(new CapabilityGlyphs(capable, 6, naming));
        // Same model and naming as the row before, with 3 in place of 6, so the effect of that
        // number is all that changes.
        details->addWidget(new CapabilityGlyphs(capable, 3, naming));
        // One badge has an empty first text and only the last argument to go by; the next has a
        // name and leaves the last argument out.
        details->addWidget(
            new ModelBadge(QString(), std::nullopt, QStringLiteral("or:deepseek/deepseek-r1")));
        details->addWidget(
            new ModelBadge(QStringLiteral("Llama 3.3 70B"), QStringLiteral("local"), std::nullopt));
        details->addStretch();
        column->addLayout(details);

        for (double seconds : {0.6, 1.2, 1.9}) {
            auto* line = new LumenLine(true, 12);
            // A fixed time in place of a running one freezes each line at a chosen moment, so the
            // picture does not depend on when it is taken. The value is captured by copy because
            // the function is called after the loop has ended.
            line->setTimeSource([seconds] { return seconds; });
            column->addWidget(line);
        }
        column->addStretch();
    });
}

// Figures drawn right-aligned as the platform draws them (left) and with digits of equal width
// (right): only the right column lines up.
class FigureColumns : public QWidget {
public:
    // Two columns of 120 with 20 between them make 260; a heading and five figures at 20 px each
    // make 120. A figure added to the list below needs this height raised with it.
    QSize sizeHint() const override { return QSize(260, 20 * 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const DesignTokens& tokens = DesignTokens::shared();
        // Both columns use this one font, so a difference in alignment comes from the way the
        // digits are set.
        const QFont font = DesignTokens::uiFont(15, QFont::DemiBold);
        const QString figures[] = {QStringLiteral("1 111,11 $"), QStringLiteral("8 808,90 $"),
                                   QStringLiteral("41,7 %"), QStringLiteral("100 %"),
                                   QStringLiteral("11 🙂 00")};
        painter.setPen(tokens.color(ColorRole::muted));
        painter.setFont(DesignTokens::font(FontRole::label));
        painter.drawText(QRectF(0, 0, 120, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("proportionnels"));
        painter.drawText(QRectF(140, 0, 120, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("tabulaires"));
        painter.setPen(tokens.color(ColorRole::text));
        // The figures start below the 20 px heading row.
        qreal y = 20;
        for (const QString& figure : figures) {
            // The headings left the label font on the painter, so the left column sets its own;
            // the right column passes the font as an argument instead.
            painter.setFont(font);
            painter.drawText(QRectF(0, y, 120, 20), Qt::AlignRight | Qt::AlignVCenter, figure);
            // Same row, height and width as the left column, moved 140 px to the right.
            FigureText::draw(painter, QRectF(140, y, 120, 20), figure, font, Qt::AlignRight);
            y += 20;
        }
    }
};

TEST_P(Gallery, PanelPieces) {
    renderPage(QStringLiteral("panel-pieces"), GetParam(), QSize(560, 330), [](QWidget* page) {
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(24);
        auto* left = new QVBoxLayout;
        left->addWidget(caption(QStringLiteral("Chiffres")));
        auto* figures = new FigureColumns;
        // The columns are drawn at fixed coordinates, so the widget is held to exactly the size
        // they need.
        figures->setFixedSize(figures->sizeHint());
        left->addWidget(figures);
        left->addWidget(caption(QStringLiteral("Texte sur deux lignes au plus")));
        // The text is longer than two lines of this column are meant to hold, so the picture shows
        // where the second line is cut.
        auto* twoLines = new ElidedLabel(
            QStringLiteral("La fenêtre de contexte contient les fichiers du projet, les outils activés et "
                           "l'historique de la conversation jusqu'ici."),
            2);
        twoLines->setFont(DesignTokens::font(FontRole::label));
        twoLines->setColorRole(ColorRole::text2);
        twoLines->setCut(TextCut::prose);
        left->addWidget(twoLines);
        auto* fileName = new ElidedLabel(QStringLiteral("rapport-trimestriel-des-ventes-final-v3.pdf"));
        // Cutting in the middle keeps both the start of the file name and its extension readable.
        fileName->setElideMode(Qt::ElideMiddle);
        fileName->setCut(TextCut::prose);
        fileName->setFont(DesignTokens::font(FontRole::body));
        // Narrow enough to force the cut: the name does not fit in 190 px at this font.
        fileName->setMaximumWidth(190);
        left->addWidget(fileName, 0, Qt::AlignLeft);
        left->addStretch();
        row->addLayout(left, 1);

        auto* right = new QVBoxLayout;
        right->addWidget(caption(QStringLiteral("Disposition en flux")));
        auto* chips = new QWidget;
        // The fixed width is what makes the flow wrap; a wider host would put more chips on a
        // line.
        chips->setFixedWidth(230);
        // With the default options an item wider than the flow is clamped to it, which the chip
        // with the very long name is there to show.
        auto* flow = new FlowLayout(6, chips);
        for (const char* name : {"web_search", "code_interpreter", "lecture_fichiers", "calendrier",
                                 "un_outil_au_nom_vraiment_beaucoup_trop_long_pour_la_colonne", "météo"}) {
            flow->addWidget(new MetaChip(QStringLiteral("wrench.and.screwdriver"), QString::fromUtf8(name)));
        }
        right->addWidget(chips);
        auto* selection = new QWidget;
        selection->setFixedWidth(230);
        // Same width and spacing, but without clamping and with the widest line reported as the
        // flow's width.
        auto* compare = new FlowLayout(6, FlowLayout::Options{false, true}, selection);
        for (const char* name : {"GPT-5", "Claude Opus 4", "Mistral Large", "Qwen3 8B"}) {
            compare->addWidget(new ChipButton(QString::fromUtf8(name), ChipStyle{true, false}));
        }
        // The added chip is unselected, unlike the four before it, and wraps along with them as an
        // ordinary item.
        compare->addWidget(new ChipButton(QStringLiteral("+ Ajouter"), ChipStyle{false, false}));
        right->addWidget(selection);
        right->addStretch();
        // Added without a stretch factor, so spare width goes to the left column, which has 1.
        row->addLayout(right);
    });
}

// Runs each test of the fixture once per scheme. The suffix comes from schemeName, as the
// picture's does, so the run named "dark" is the one that writes the "-dark.png" files.
INSTANTIATE_TEST_SUITE_P(BothAppearances, Gallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return schemeName(param.param).toStdString();
                         });

} // namespace
