// The model identity views: what a mark shows and its initials, the route badge and catalogue notice
// texts, what a chip shows and says, the capability row, the model badge, and the lumen line's sweep,
// drawing and repaint policy.
#include "design/CapabilityGlyphs.h"
#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/LumenLine.h"
#include "design/MarkBreathing.h"
#include "design/ModelBadge.h"
#include "design/ModelChip.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Text that does not parse goes to decode() as a default JSONValue. A failed decode is reported
// with the JSON that caused it, and an empty AIModel is returned, so the caller never dereferences
// a failed result and the test runs on.
AIModel identityModel(const char* json) {
    Result<AIModel> model = AIModel::decode(JSONValue::parse(json).value_or(JSONValue()));
    EXPECT_TRUE(model.ok()) << json;
    return model.ok() ? *model : AIModel();
}

// Paints into an image of the widget's current size, so callers resize the widget first: nothing
// here shows it or lays it out. The image is cleared because a new QImage holds undefined pixels.
// The empty RenderFlags leave out the window background and child widgets, so an alpha of 0 means
// that the widget's own painting left that pixel untouched.
QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Restores the tokens' reduce-motion input whatever a test does with it.
class ReduceMotion {
public:
    // The saved value is read in the initialiser, before the body overwrites the setting.
    // DesignTokens::shared() is one object for the whole process, so a value left behind would
    // reach the tests that run later.
    explicit ReduceMotion(bool on)
        : m_saved(DesignTokens::shared().reduceMotion()) {
        DesignTokens::shared().setReduceMotion(on);
    }
    // Runs on an early return from an ASSERT as well. Nested guards unwind in reverse: with an
    // outer guard at false and an inner one at true, the inner one puts back false, then the outer
    // one puts back the value found at the start.
    ~ReduceMotion() { DesignTokens::shared().setReduceMotion(m_saved); }

private:
    bool m_saved;
};

} // namespace

TEST(ModelMark, InitialsTrimPunctuationAndBlanksAndTakeOneGrapheme) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"OpenAI", "O"},
        {"(Anthropic)", "A"},
        {"  \t«mistral»", "M"},
        {"—", "?"},
        {"", "?"},
        {"... ", "?"},
        {"éclair", "É"},
        // A letter and its combining accent stay together; a flag is one character.
        {"e\u0301cole", "E\u0301"},
        {"🇨🇦 Canada", "🇨🇦"},
        // Outside the basic plane: punctuation is trimmed, a letter kept whole.
        {"\U00010100zeta\U00010100", "Z"},
        {"𝔸lpha", "𝔸"},
        {"\nligne", "\n"},  // line breaks are not trimmed
        {"\u00A0xai", "X"}, // a no-break space is a space separator
    };
    for (const auto& c : cases) {
        // QString equality compares code units without normalising them, so the combining case
        // must give the two units E and U+0301; a precomposed É would fail. The name is streamed
        // raw to tell which row failed.
        EXPECT_EQ(ModelMark::initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
    }
}

TEST(ModelMark, LookFollowsTheRegistryAndTheColouredFlag) {
    // A registry built here keeps the cases independent of the makers that ship. "odd" claims a
    // colour variant but has no tint, and "x-ai" exists only as an alias, so its look has to be
    // resolved through "xai".
    const LogoRegistry registry = LogoRegistry::fromData(R"({"makers": {
        "openai": {"name": "OpenAI", "color": true, "tint": "#10A37F"},
        "xai": {"name": "xAI", "color": false},
        "odd": {"name": "Odd", "color": true}}, "aliases": {"x-ai": "xai"}})");
    // A logo the registry does not know falls back to initials even when colour is asked for. The
    // coloured look needs three things at once: the request, the maker's colour flag and a tint.
    // The "OpenAI" row also shows that the lookup ignores case, since the registry key is
    // "openai".
    const struct {
        std::optional<QString> logo;
        bool colored;
        ModelMark::Look look;
    } cases[] = {
        {std::nullopt, false, ModelMark::Look::initials},
        {QStringLiteral("nobody"), true, ModelMark::Look::initials},
        {QStringLiteral("openai"), false,
         ModelMark::Look::monogram}, // a colour variant is used only on request
        {QStringLiteral("OpenAI"), true, ModelMark::Look::coloredMonogram},
        {QStringLiteral("x-ai"), true, ModelMark::Look::monogram}, // no colour variant
        {QStringLiteral("odd"), true, ModelMark::Look::monogram},  // a variant without its colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelMark::look(c.logo, c.colored, registry), c.look)
            << c.logo.value_or(QStringLiteral("(none)")).toStdString() << " " << c.colored;
    }
}

TEST(ModelMark, DrawsTheInitialsTileOrTheMakersColour) {
    const DesignTokens& tokens = DesignTokens::shared();
    // Without a logo the mark has no maker to look up, so it draws the tile with the initial of
    // "Zed". It is never shown, so no layout gives it a size and the resize to its hint has to be
    // made by hand.
    ModelMark initials(std::nullopt, QStringLiteral("Zed"), 28);
    initials.resize(initials.sizeHint());
    const QImage tile = rendered(initials);
    // In a mark 28 wide, x = 14 is the middle, and y = 3 lies under the outline but above the
    // letter. The pixel is therefore pure fill, with no antialiased edge mixed in.
    EXPECT_EQ(tile.pixelColor(14, 3), tokens.color(ColorRole::surface2))
        << "the tile, between outline and letter";

    // The last argument asks for the colour variant. The expected colour is read from the shared
    // registry rather than written here, so a changed tint does not break the test, but "openai"
    // must keep an entry with a tint because both are dereferenced.
    ModelMark colored(QStringLiteral("openai"), QStringLiteral("OpenAI"), 28, true);
    colored.resize(colored.sizeHint());
    EXPECT_EQ(rendered(colored).pixelColor(14, 3),
              *LogoRegistry::shared().entry(QStringLiteral("openai"))->tint);

    // The plain monogram is drawn as a template would be: nothing filled behind the letters, whose
    // ink is `text`.
    ModelMark plain(QStringLiteral("openai"), QStringLiteral("OpenAI"), 28, false);
    plain.resize(plain.sizeHint());
    const QImage monogram = rendered(plain);
    EXPECT_EQ(monogram.pixelColor(14, 3).alpha(), 0) << "no tile behind the letters";
    EXPECT_EQ(monogram.pixelColor(6, 6).alpha(), 0);
    // Antialiased edges blend the ink with the transparent ground, so an exact match with `text`
    // can be expected just where a pixel is fully covered. One such pixel in the middle area is
    // enough, and both loops stop as soon as it is found.
    bool inked = false;
    for (int y = 8; y < 20 && !inked; ++y) {
        for (int x = 6; x < 22 && !inked; ++x) {
            inked = monogram.pixelColor(x, y) == tokens.color(ColorRole::text);
        }
    }
    EXPECT_TRUE(inked) << "the letters are tinted text";
}

TEST(ModelMark, EveryKnownMakersMonogramDiffersFromEveryOther) {
    const LogoRegistry& registry = LogoRegistry::shared();
    // With an empty registry the loop below would compare nothing and still pass, so the test
    // stops here instead.
    ASSERT_FALSE(registry.makers().isEmpty());
    QHash<QString, QString> makerOfMonogram;
    for (auto it = registry.makers().constBegin(); it != registry.makers().constEnd(); ++it) {
        // The monogram is looked up before it is inserted, so a maker never collides with itself.
        // The hash keeps the maker's key as its value, which lets a failure name both makers that
        // share the letters.
        const QString letters = ModelMark::monogram(it.value());
        EXPECT_FALSE(letters.isEmpty()) << it.key().toStdString();
        EXPECT_LE(letters.size(), 2) << it.key().toStdString();
        const auto earlier = makerOfMonogram.constFind(letters);
        // GoogleTest evaluates the streamed message only when the check fails. That is why
        // earlier.value() may stand here: on success `earlier` is the end iterator and must not be
        // dereferenced.
        EXPECT_EQ(earlier, makerOfMonogram.constEnd())
            << it.key().toStdString() << " and " << earlier.value().toStdString() << " are both "
            << letters.toStdString();
        makerOfMonogram.insert(letters, it.key());
    }
    // The three makers starting with "O" in particular.
    const struct {
        const char* key;
        const char* letters;
    } cases[] = {{"openai", "OA"}, {"openrouter", "OR"}, {"local", "OC"}, {"google", "G"}};
    // These keys are fixed points on top of the uniqueness check, which would still pass if two
    // makers swapped their letters. Each entry is dereferenced, so the four keys must exist in the
    // shared registry.
    for (const auto& c : cases) {
        EXPECT_EQ(ModelMark::monogram(*registry.entry(QString::fromLatin1(c.key))),
                  QString::fromLatin1(c.letters));
    }
}

TEST(ModelMark, MonogramLettersComeFromTheRegistryOrTheNamesInitial) {
    // Three kinds of "monogram" value: usable letters, kept with their case as "Or"; blanks alone;
    // and a number where a string belongs. The last two fall back to the initial of the name,
    // upper-cased, so "éther" gives "É" and "Vega" gives "V".
    const LogoRegistry registry = LogoRegistry::fromData(R"({"makers": {
        "two": {"name": "Orion", "color": false, "monogram": "Or"},
        "blank": {"name": "éther", "color": false, "monogram": "  "},
        "wrong": {"name": "Vega", "color": false, "monogram": 3}}, "aliases": {}})");
    // A monogram of the wrong type must not cost the maker its entry. The assertion also protects
    // the dereferences below, which need the three entries to be there.
    ASSERT_EQ(registry.makers().size(), 3);
    EXPECT_EQ(ModelMark::monogram(*registry.entry(QStringLiteral("two"))), QStringLiteral("Or"));
    EXPECT_EQ(ModelMark::monogram(*registry.entry(QStringLiteral("blank"))), QStringLiteral("É"));
    EXPECT_EQ(ModelMark::monogram(*registry.entry(QStringLiteral("wrong"))), QStringLiteral("V"));
}

TEST(CapabilityGlyphs, InColumnsACapabilitySitsAtTheSameXWhateverTheOthers) {
    const QSizeF columns = CapabilityGlyphs::columnsSize();
    // Each call paints on its own cleared image of the full column size, so two results can be
    // compared pixel by pixel at the same coordinates.
    auto drawn = [&](const QStringList& keys) {
        QImage image(columns.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CapabilityGlyphs::paintInColumns(painter, QPointF(0, 0), keys, CapabilityGlyphs::Naming{});
        return image;
    };
    // The height of the columns stands for the width of a glyph, which holds because a glyph is
    // square and the row is one glyph high. Adding the gap gives the distance from one column's
    // left edge to the next.
    const int column = int(columns.height()) + CapabilityGlyphs::spacing; // one glyph and its gap
    const QImage alone = drawn({QStringLiteral("tools")});
    const QImage withOthers =
        drawn({QStringLiteral("vision"), QStringLiteral("reasoning"), QStringLiteral("tools")});
    // The third column starts after two glyphs and two gaps. Its width leaves out the gap that
    // follows, so the rectangle covers the glyph alone.
    const QRect toolsColumn(2 * column, 0, column - CapabilityGlyphs::spacing, alone.height());
    EXPECT_EQ(alone.copy(toolsColumn), withOthers.copy(toolsColumn))
        << "tools in its third column both times";
    // Scans from the left edge up to the third column, gaps included. A row that packed its glyphs
    // to the left would put tools at x = 0 and fail here.
    bool emptyBefore = true;
    for (int x = 0; x < 2 * column; ++x) {
        for (int y = 0; y < alone.height(); ++y) {
            emptyBefore = emptyBefore && qAlpha(alone.pixel(x, y)) == 0;
        }
    }
    EXPECT_TRUE(emptyBefore) << "the columns of vision and reasoning stay empty";
    EXPECT_NE(alone.copy(toolsColumn), QImage(toolsColumn.size(), alone.format())) << "tools is drawn";
}

TEST(ModelMark, BreathingDimsOnlyWhileMotionIsAllowed) {
    {
        // The inner block ends this guard, and with it the mark, before the next guard saves its
        // value. breathing() reports what was asked for and dim() what is in effect, so under
        // reduced motion the first is true while the mark stays at full opacity.
        ReduceMotion still(true);
        ModelMark mark(std::nullopt, QStringLiteral("A"), 18, false, true);
        mark.show();
        EXPECT_TRUE(mark.breathing());
        EXPECT_FALSE(mark.dim());
        EXPECT_EQ(mark.opacity(), 1.0);
    }
    ReduceMotion moving(false);
    ModelMark mark(std::nullopt, QStringLiteral("A"), 18, false, true);
    mark.show();
    EXPECT_TRUE(mark.dim());
    // Switching breathing off clears the dimming at once: no event loop runs between this call and
    // the check.
    mark.setBreathing(false);
    EXPECT_FALSE(mark.dim());
    // One pulse: full, down to 0.55 at its middle, back to full.
    EXPECT_DOUBLE_EQ(MarkBreathing::pulseOpacity(0), 1.0);
    EXPECT_NEAR(MarkBreathing::pulseOpacity(0.5), MarkBreathing::dimOpacity, 1e-9);
    EXPECT_NEAR(MarkBreathing::pulseOpacity(1), 1.0, 1e-9);
    // The pulse is symmetrical about its middle: a quarter of the way in, falling, it has the same
    // opacity as three quarters in, rising. Repeated pulses therefore join without a jump, as both
    // ends are at 1.
    EXPECT_NEAR(MarkBreathing::pulseOpacity(0.25), MarkBreathing::pulseOpacity(0.75), 1e-9);
}

TEST(RouteBadge, TextsByRouteAndNoSpaceForDirect) {
    // "azure-eu" stands for a route without wording of its own: its badge shows the route
    // upper-cased, and its label and tool tip are built around the raw route name.
    const struct {
        const char* route;
        const char* text;
        const char* label;
        const char* toolTip;
    } cases[] = {
        {"local", "LOCAL", "inférence locale Orchane",
         "Requête exécutée par Orchane AI, ton service d'inférence local (0 $)"},
        {"openrouter", "OPENROUTER", "via OpenRouter", "Requête exécutée par OpenRouter"},
        {"azure-eu", "AZURE-EU", "route azure-eu", "Route azure-eu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        RouteBadge badge(QString::fromUtf8(c.route));
        // A QWidget without a parent starts out hidden, so a false here can only come from the
        // badge setting its own visibility according to the route.
        EXPECT_FALSE(badge.isHidden());
        EXPECT_EQ(RouteBadge::text(badge.route()), QString::fromUtf8(c.text));
        EXPECT_EQ(badge.accessibleName(), QString::fromUtf8(c.label));
        // The expected text goes through PlainText::toolTip as well, so the comparison holds
        // whatever that function adds around the words.
        EXPECT_EQ(badge.toolTip(), PlainText::toolTip(QString::fromUtf8(c.toolTip)));
        EXPECT_GT(badge.sizeHint().width(), 10);
    }
    // For "direct" the badge hides itself and also gives an empty size hint, so code that measures
    // the badge reserves no room for it. Changing the route later brings the same object back.
    RouteBadge direct(QStringLiteral("direct"));
    EXPECT_TRUE(direct.isHidden());
    EXPECT_TRUE(direct.sizeHint().isEmpty());
    direct.setRoute(QStringLiteral("local"));
    EXPECT_FALSE(direct.isHidden());
}

TEST(CatalogNotice, TextsByRouteAndCompactness) {
    // "local" has its own wording in both lengths. The "direct" row shows that the other routes
    // share the OpenRouter wording instead of getting an empty text.
    const struct {
        const char* route;
        bool compact;
        const char* text;
    } cases[] = {
        {"local", true, "non testé par le banc"},
        {"local", false, "Orchane AI (local) · non testé par le banc"},
        {"openrouter", true, "catalogue · non testé"},
        {"openrouter", false, "Catalogue OpenRouter · non testé par le banc"},
        {"direct", false, "Catalogue OpenRouter · non testé par le banc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatalogNotice::text(c.compact, QString::fromUtf8(c.route)), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(CatalogNotice::toolTipText(QStringLiteral("local"))
                    .startsWith(QStringLiteral("Modèle servi par Orchane AI")));
    // An unknown route takes the OpenRouter tool tip, the same fallback as for the notice text.
    EXPECT_EQ(CatalogNotice::toolTipText(QStringLiteral("x")),
              CatalogNotice::toolTipText(QStringLiteral("openrouter")));
}

namespace {

// The name repeats the word "Modèle" before the id, so an identity with id "a" is called "Modèle
// a". This explains the doubled word in the accessible names expected below, where the chip adds
// its own "Modèle" in front.
ModelIdentity identity(const char* id, const char* route, bool catalogOnly) {
    ModelIdentity value;
    value.id = QString::fromUtf8(id);
    value.name = QStringLiteral("Modèle ") + value.id;
    value.creatorName = QStringLiteral("Fab");
    value.route = QString::fromUtf8(route);
    value.isCatalogOnly = catalogOnly;
    return value;
}

// An aggregate initialised by position: reordering the members of Options would silently change
// what these values mean, above all the neighbouring booleans.
ModelChip::Options chipOptions(bool showRoute, bool showNotice) {
    return ModelChip::Options{18, DesignTokens::font(FontRole::body), showRoute, showNotice, false};
}

} // namespace

TEST(ModelChip, ShowsTheBadgeAndNoticeOnlyWhenAskedAndApplicable) {
    // The badge needs showRoute and a route other than "direct"; the notice needs showNotice and a
    // model known from the catalogue alone. Each row after the first two removes one of these
    // conditions, to show that neither part appears on the strength of the other.
    const struct {
        const char* name;
        const char* route;
        bool catalogOnly;
        bool showRoute;
        bool showNotice;
        bool badge;
        bool notice;
    } cases[] = {
        {"direct never badged", "direct", true, true, true, false, true},
        {"openrouter badged", "openrouter", false, true, true, true, false},
        {"badge not asked", "local", true, false, true, false, true},
        {"notice not asked", "local", true, true, false, true, false},
        {"tested model: no notice", "local", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelChip chip(identity("m", c.route, c.catalogOnly), chipOptions(c.showRoute, c.showNotice));
        EXPECT_EQ(chip.showsRouteBadge(), c.badge);
        EXPECT_EQ(chip.showsCatalogNotice(), c.notice);
    }
    // "bare" is given both options but qualifies for neither part, while "full" qualifies for
    // both. The difference in width therefore comes from the parts shown, not from the options.
    ModelChip bare(identity("m", "direct", false), chipOptions(true, true));
    ModelChip full(identity("m", "openrouter", true), chipOptions(true, true));
    EXPECT_GT(full.sizeHint().width(), bare.sizeHint().width());
}

TEST(ModelChip, IsOneAccessibleElementAndAnimatesAChangeOfModel) {
    ModelChip chip(identity("a", "local", true), chipOptions(true, true));
    EXPECT_EQ(chip.accessibleName(),
              QStringLiteral("Modèle Modèle a, Fab, inférence locale Orchane, non testé par le banc"));
    // The new identity is neither badged nor noticed, so the accessible name must also lose those
    // two parts, separators included, and not merely change the model's name.
    chip.setIdentity(identity("b", "direct", false));
    EXPECT_FALSE(chip.isTransitioning()) << "a hidden chip lands at once";
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Modèle Modèle b, Fab"));

    chip.show();
    chip.setIdentity(identity("c", "direct", false));
    EXPECT_TRUE(chip.isTransitioning());
    // Setting the identity it already has must leave the chip on that model. No event loop runs in
    // between, so identity() gives the model last set without waiting for the transition to end.
    chip.setIdentity(identity("c", "direct", false));
    EXPECT_EQ(chip.identity().id, "c");
}

TEST(CapabilityGlyphs, ShowsSupportedCapabilitiesInOrderUpToTheLimit) {
    // The keys are deliberately out of display order, so the expected order must come from the
    // code and not from the JSON. "streaming" is true too but has no glyph, which is why six are
    // shown of the seven.
    const AIModel all =
        identityModel(R"({"id":"m","capabilities":{"structuredOutput":true,"imageGeneration":true,
        "audioInput":true,"tools":true,"reasoning":true,"vision":true,"streaming":true}})");
    // "true" as a string and 1 as a number would both count under a loose conversion to bool;
    // neither may produce a glyph.
    const AIModel some =
        identityModel(R"({"id":"m","capabilities":{"tools":true,"vision":"true","reasoning":1,
        "audioInput":true}})");
    const struct {
        const char* name;
        // A reference, not a copy: `all` and `some` are declared before the table and outlive it.
        const AIModel& model;
        int limit;
        QStringList shown;
    } cases[] = {
        {"all six, three shown", all, 3, {"vision", "reasoning", "tools"}},
        {"all six",
         all,
         10,
         {"vision", "reasoning", "tools", "audioInput", "imageGeneration", "structuredOutput"}},
        {"limit zero", all, 0, {}},
        {"only JSON true counts", some, 6, {"tools", "audioInput"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapabilityGlyphs::shownCapabilities(c.model, c.limit), c.shown) << c.name;
    }
    // Two functions make up a Naming: the first turns a key into a symbol name, the second into
    // the spoken label. Upper-casing the key makes it visible in the accessible name that the
    // label function was used.
    const CapabilityGlyphs::Naming naming{[](const QString& key) {
                                              return key == u"tools"
                                                         ? QStringLiteral("wrench.and.screwdriver")
                                                         : QStringLiteral("circle");
                                          },
                                          [](const QString& key) { return key.toUpper(); }};
    CapabilityGlyphs row(some, 6, naming);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("TOOLS, AUDIOINPUT"));
    // `some` supports two capabilities, so a limit of 6 gives two glyphs with one gap between them
    // and none after the last.
    EXPECT_EQ(row.sizeHint().width(), 2 * int(row.glyphRect(0).width()) + CapabilityGlyphs::spacing);
    EXPECT_TRUE(CapabilityGlyphs(all, 0).sizeHint().isEmpty());
}

TEST(ModelBadge, ChipForAnIdMarkAndNameWithout) {
    // When an id is given it decides alone: the name and the logo passed with it are dropped, and
    // the chip's identity equals one built from the id.
    ModelBadge unknown(QStringLiteral("ignoré"), QStringLiteral("openai"), QStringLiteral("or:vendor/model"));
    ASSERT_NE(unknown.chip(), nullptr);
    EXPECT_EQ(unknown.chip()->identity(), ModelIdentity(QStringLiteral("or:vendor/model")));
    EXPECT_TRUE(unknown.chip()->options().showRoute);
    EXPECT_FALSE(unknown.chip()->options().showCatalogNotice);
    EXPECT_EQ(unknown.chip()->options().markSize, 14);

    QString askedId;
    // Starts as true so that the false checked below can only have been written by the callback.
    bool askedShort = true;
    // The resolver has been called by the time the constructor returns, as nothing else runs
    // before the checks. The lambda captures the two locals by reference; they are declared first
    // and so outlive the badge.
    ModelBadge known(QString(), std::nullopt, QStringLiteral("gpt-5"),
                     [&](const QString& id, bool shortName) {
                         askedId = id;
                         askedShort = shortName;
                         return ModelIdentity(id);
                     });
    EXPECT_EQ(askedId, "gpt-5");
    EXPECT_FALSE(askedShort) << "the badge names the model in full";

    // Without an id there is no chip but a mark and a label. The mark's name is the maker's, found
    // through the logo, while the label carries the model's name.
    ModelBadge named(QStringLiteral("<b>Mon modèle</b>"), QStringLiteral("local"), std::nullopt);
    EXPECT_EQ(named.chip(), nullptr);
    ASSERT_NE(named.mark(), nullptr);
    EXPECT_EQ(named.mark()->logo(), QStringLiteral("local"));
    EXPECT_EQ(named.mark()->name(), QStringLiteral("Orchane AI (local)"));
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Modèle <b>Mon modèle</b>, Orchane AI (local)"));
    const QLabel* label = named.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // In plain text format the tags in the name appear as typed; QLabel's default format would
    // detect them and render the name in bold.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ModelBadge none(QStringLiteral("X"), std::nullopt, std::nullopt);
    // With neither id nor logo there is no maker to name, and a dash takes its place in the
    // accessible name.
    EXPECT_EQ(none.accessibleName(), QStringLiteral("Modèle X, —"));
}

TEST(LumenLine, SweepGeometry) {
    EXPECT_DOUBLE_EQ(LumenLine::phase(0), 0);
    // One sweep lasts 2.4 s, so 1.2 s is halfway. The next line adds a thousand whole sweeps to
    // 0.6 s and must still give 0.25; its tolerance is wider because taking the remainder of a
    // large number costs digits. A time of -0.6 s wraps up to 0.75 instead of going negative.
    EXPECT_NEAR(LumenLine::phase(1.2), 0.5, 1e-12);
    EXPECT_NEAR(LumenLine::phase(2.4 * 1000 + 0.6), 0.25, 1e-9);
    EXPECT_NEAR(LumenLine::phase(-0.6), 0.75, 1e-12);

    // Band 200 − 2 × 10 = 180: the segment is max(90, 0.34 × 180) = 90 long.
    EXPECT_EQ(LumenLine::highlightRect(200, 6, 10, 0), QRectF(10 - 90, 2, 90, 2));
    // At phase 0 the segment spans -80 to 10 and ends where the band begins; at phase 1 it starts
    // at 190, where the band ends. It is outside the band at both ends, so the jump back to phase
    // 0 cannot be seen. Its 2 px height is centred in 6, hence y = 2.
    EXPECT_EQ(LumenLine::highlightRect(200, 6, 10, 1), QRectF(10 + 180, 2, 90, 2));
    // Band 1000: 0.34 × 1000 = 340.
    EXPECT_DOUBLE_EQ(LumenLine::highlightRect(1000, 6, 0, 0.5).width(), 340);
    EXPECT_TRUE(LumenLine::highlightRect(40, 6, 10, 0.5).isEmpty()) << "a band of 20 shows no highlight";
    // A width of 41 leaves a band of 41 − 2 × 10 = 21, one pixel past the limit checked above.
    EXPECT_FALSE(LumenLine::highlightRect(41, 6, 10, 0.5).isEmpty());
}

TEST(LumenLine, RepaintsEveryFrameOnlyWhileActiveVisibleAndMoving) {
    ReduceMotion moving(false);
    LumenLine line(false, 8);
    EXPECT_EQ(line.sizeHint().height(), LumenLine::lineHeight);
    EXPECT_TRUE(line.testAttribute(Qt::WA_TransparentForMouseEvents));
    line.setActive(true);
    EXPECT_FALSE(line.isAnimating()) << "hidden";
    line.show();
    EXPECT_TRUE(line.isAnimating());
    // Set directly while the guard is alive: the line must react to the change by itself, with no
    // call on it in between, and the guard still restores the first value at the end.
    DesignTokens::shared().setReduceMotion(true);
    EXPECT_FALSE(line.isAnimating()) << "reduced motion: a still capsule";
    DesignTokens::shared().setReduceMotion(false);
    EXPECT_TRUE(line.isAnimating());
    line.hide();
    EXPECT_FALSE(line.isAnimating());
    line.show();
    line.setActive(false);
    // Deactivating starts a fade, and the line may go on repainting until it is over. Setting the
    // presence to 0 puts the line at the end of that fade without waiting for it.
    line.setPresence(0); // where the fade ends
    EXPECT_FALSE(line.isAnimating());
}

TEST(LumenLine, DrawsNothingInactiveAFaintCapsuleWhenNarrowAndTheSweepWhereThePhaseSays) {
    ReduceMotion moving(false);
    LumenLine inactive(false, 0);
    inactive.resize(300, LumenLine::lineHeight);
    const QImage nothing = rendered(inactive);
    EXPECT_EQ(nothing.pixelColor(150, 3).alpha(), 0);

    LumenLine narrow(true, 10);
    narrow.resize(40, LumenLine::lineHeight);
    // A fixed time source makes the picture repeatable. At 1.2 s the phase is 0.5, where a
    // highlight would be in mid-band, yet this band is 40 − 2 × 10 = 20 wide and gets none.
    narrow.setTimeSource([] { return 1.2; });
    const QImage faint = rendered(narrow);
    EXPECT_EQ(faint.pixelColor(5, 3).alpha(), 0) << "inside the corner inset";
    EXPECT_GT(faint.pixelColor(20, 3).alpha(), 0);
    // An opacity of 0.22 gives an alpha of about 56, well under 90, whereas a highlight over the
    // capsule would exceed it.
    EXPECT_LT(faint.pixelColor(20, 3).alpha(), 90) << "only the 0.22 capsule";

    // Phase 0.5 over a band of 300: the segment (102 long) is centred at 150.
    LumenLine sweeping(true, 0);
    // The segment is 0.34 × 300 = 102 long and its left edge runs from -102 to 300. At half phase
    // that edge is at 99 and the right one at 201, so x = 150 is lit while x = 20 shows the
    // capsule alone.
    sweeping.resize(300, LumenLine::lineHeight);
    sweeping.setTimeSource([] { return 1.2; });
    const QImage sweep = rendered(sweeping);
    EXPECT_GT(sweep.pixelColor(150, 3).alpha(), 150);
    EXPECT_LT(sweep.pixelColor(20, 3).alpha(), 90);
    EXPECT_NE(sweep.pixelColor(150, 3).rgb(), QColor(Qt::black).rgb());

    // Same widget, same time, only the setting differs. The pixel at x = 20 was below 90 a moment
    // ago and must now exceed 150, as 0.8 gives about 204. This guard ends before the outer one,
    // which then restores the original value.
    ReduceMotion still(true);
    const QImage capsule = rendered(sweeping);
    EXPECT_GT(capsule.pixelColor(20, 3).alpha(), 150) << "the reduced-motion capsule at 0.8";
}
