/*
 * Builds the fixed parts of the empty chat's screen once, then keeps the line about the next turn
 * and the preset chips in step with the chat's settings and the catalogue. Clicks write to the
 * chat model and leave the widgets alone; the model's settingsChanged signal brings the result
 * back through refreshLine() and refreshPresets(). The chat is held by a QPointer and tested
 * before use, whereas the catalogue is a plain reference and must outlive the view.
 */
#include "chat/WelcomeView.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/BrandMark.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/ModelChip.h"
#include "design/ModelIdentity.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

QFont lineFont() {
    return DesignTokens::uiFont(13);
}

} // namespace

QList<WelcomeView::Idea> WelcomeView::starterIdeas() {
    return {
        {QStringLiteral("lightbulb"), QStringLiteral("Expliquer"),
         QStringLiteral("Explique-moi simplement ")},
        {QStringLiteral("doc.text"), QStringLiteral("Résumer"),
         QStringLiteral("Résume ce document en cinq points : ")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("Coder"),
         QStringLiteral("Écris une fonction qui ")},
        {QStringLiteral("function"), QStringLiteral("Calculer"), QStringLiteral("Démontre pas à pas que ")},
    };
}

WelcomeView::NextTurnLine WelcomeView::nextTurnLine(const TurnSettings& settings,
                                                    const CatalogStore& catalog) {
    // An id the catalogue does not know gives nothing here, so the choice goes on to the routing
    // mode and the model as if no preset were set.
    if (const std::optional<Preset> preset = catalog.preset(settings.presetId)) {
        return {QStringLiteral("Profil « ") + preset->name + QStringLiteral(" »"), std::nullopt};
    }
    if (settings.routingMode != RoutingMode::manual) {
        return {QStringLiteral("Routage ") + label(settings.routingMode).toLower() +
                    QStringLiteral(" parmi les modèles vérifiés"),
                std::nullopt};
    }
    if (std::optional<AIModel> model = catalog.model(settings.modelId)) {
        // Read before the return below moves the model out of its optional.
        const QString creator = ModelIdentity(*model, false).creatorName;
        return {QStringLiteral("· ") + creator, std::move(model)};
    }
    return {QStringLiteral("Choisis un modèle dans le compositeur"), std::nullopt};
}

WelcomeView::WelcomeView(ChatViewModel& chat, CatalogStore& catalog, QList<Idea> ideas, QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_catalog(catalog)
    , m_ideas(std::move(ideas)) {
    setObjectName(QStringLiteral("welcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which centres the content
    // vertically.
    column->addStretch(1);

    // The mark's widget keeps room for its shadow around the tile: the gap below is counted from the
    // tile.
    column->addWidget(new BrandMark(markSize, this), 0, Qt::AlignHCenter);
    // The shadow's margin already separates the tile from the greeting, so only the rest of the
    // gap is added: a margin of 10 would leave 16 - 10 = 6. A margin wider than the gap adds
    // nothing instead of a negative spacing.
    column->addSpacing(std::max(0, spacing - BrandMark::shadowMargin(markSize)));

    QFont greetingFont = DesignTokens::uiFont(28, QFont::DemiBold);
    greetingFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    auto* greeting = new TokenLabel(ColorRole::text, greetingFont, this);
    greeting->setObjectName(QStringLiteral("welcome-greeting"));
    greeting->setPlainText(QStringLiteral("Que veux-tu explorer ?"));
    greeting->setAlignment(Qt::AlignCenter);
    column->addWidget(greeting, 0, Qt::AlignHCenter);
    column->addSpacing(spacing);

    // The line has two forms, this text and the model row below. Both stay in the column, and
    // refreshLine() shows one and hides the other.
    m_lineText = new TokenLabel(ColorRole::text2, lineFont(), this);
    m_lineText->setObjectName(QStringLiteral("welcome-line"));
    m_lineText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_lineText, 0, Qt::AlignHCenter);

    m_lineModelRow = new QWidget(this);
    m_lineModelRow->setObjectName(QStringLiteral("welcome-line-model"));
    auto* modelRow = new QHBoxLayout(m_lineModelRow);
    modelRow->setContentsMargins(0, 0, 0, 0);
    modelRow->setSpacing(8);
    ModelChip::Options chipOptions;
    chipOptions.markSize = 16;
    chipOptions.font = lineFont();
    m_lineModel = new ModelChip(ModelIdentity(), chipOptions, m_lineModelRow);
    m_lineCreator = new TokenLabel(ColorRole::muted, lineFont(), m_lineModelRow);
    modelRow->addWidget(m_lineModel, 0, Qt::AlignVCenter);
    modelRow->addWidget(m_lineCreator, 0, Qt::AlignVCenter);
    column->addWidget(m_lineModelRow, 0, Qt::AlignHCenter);
    column->addSpacing(spacing + ideaRowTopPadding);
    column->addWidget(buildIdeaRow());

    // The chips wrap onto centred lines in a narrow column rather than reach out of it.
    m_presetRow = new QWidget(this);
    m_presetRow->setObjectName(QStringLiteral("welcome-presets"));
    FlowLayout::Options centred;
    centred.centreLines = true;
    m_presetLayout = new FlowLayout(6, centred, m_presetRow);
    m_presetLayout->setContentsMargins(0, 0, 0, 0);
    QFont captionFont = DesignTokens::uiFont(11.5, QFont::Medium);
    auto* caption = new TokenLabel(ColorRole::muted, captionFont, m_presetRow);
    caption->setPlainText(QStringLiteral("Profil"));
    // As tall as a chip, its text centred on the chips' line (the flow sets items at a line's top).
    caption->setAlignment(Qt::AlignVCenter);
    caption->setFixedHeight(
        ChipButton(QStringLiteral("Profil"), ChipStyle{false, false}).sizeHint().height());
    m_presetLayout->addWidget(caption);
    // The gap is a widget rather than a layout spacing, so that refreshPresets() can hide it
    // together with the row.
    m_presetGap = new QWidget(this);
    m_presetGap->setFixedHeight(spacing);
    column->addWidget(m_presetGap);
    column->addWidget(m_presetRow);
    column->addStretch(1);

    connect(&chat, &ChatViewModel::settingsChanged, this, [this] {
        refreshLine();
        refreshPresets();
    });
    connect(&catalog, &CatalogStore::presetsChanged, this, [this] {
        refreshLine();
        refreshPresets();
    });
    // Models affect only the line, so the preset chips are not rebuilt here.
    connect(&catalog, &CatalogStore::catalogChanged, this, &WelcomeView::refreshLine);
    // The signals report later changes; these two calls fill in what the chat and the catalogue
    // hold already.
    refreshLine();
    refreshPresets();
}

QWidget* WelcomeView::buildIdeaRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("welcome-ideas"));
    FlowLayout::Options centred;
    centred.centreLines = true;
    auto* layout = new FlowLayout(8, centred, row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Idea& idea : std::as_const(m_ideas)) {
        auto* chip = new ChipButton(idea.title, ChipStyle{false, true}, row);
        chip->setObjectName(QStringLiteral("welcome-idea"));
        chip->setSystemImage(idea.systemImage);
        // Captures the idea by value: the click comes long after the loop's reference has ended.
        connect(chip, &ChipButton::clicked, this, [this, idea] { chooseIdea(idea); });
        layout->addWidget(chip);
        m_ideaChips.append(chip);
    }
    return row;
}

void WelcomeView::chooseIdea(const Idea& idea) {
    // The owner's edit: the composer shows it as one undoable replacement and the draft is saved.
    if (m_chat) {
        m_chat->setDraft(idea.prompt);
    }
}

void WelcomeView::togglePreset(const QString& presetId) {
    if (!m_chat) {
        return;
    }
    TurnSettings settings = m_chat->settings();
    // Clicking the chosen preset clears it and clicking another replaces it. With "a" chosen, "a"
    // gives no preset and "b" gives "b". The rest of the settings is written back as it was read.
    settings.presetId = settings.presetId == presetId ? std::nullopt : std::optional<QString>(presetId);
    m_chat->setSettings(settings);
}

void WelcomeView::refreshLine() {
    if (!m_chat) {
        return;
    }
    const NextTurnLine line = nextTurnLine(m_chat->settings(), m_catalog);
    // Only the form about to be shown is updated; the hidden one may keep an older text or model.
    if (line.model) {
        m_lineModel->setIdentity(ModelIdentity(*line.model, false));
        m_lineCreator->setPlainText(line.text);
    } else {
        m_lineText->setPlainText(line.text);
    }
    setShown(m_lineText, !line.model);
    setShown(m_lineModelRow, line.model.has_value());
}

// Builds the chips again from the current presets, so names, order and the chosen mark are all
// renewed. The caption is not among m_presetChips: it stays first in the row, and new chips are
// added after it.
void WelcomeView::refreshPresets() {
    if (!m_chat) {
        return;
    }
    qDeleteAll(m_presetChips);
    m_presetChips.clear();
    const QList<Preset>& presets = m_catalog.presets();
    const std::optional<QString> chosen = m_chat->settings().presetId;
    // mid() stops at the end of a shorter list: seven presets give five chips, three give three. A
    // chosen preset beyond the fifth has no chip to mark, though the line above still names it.
    for (const Preset& preset : presets.mid(0, presetChipLimit)) {
        auto* chip = new ChipButton(preset.name, ChipStyle{chosen == preset.id, false}, m_presetRow);
        chip->setObjectName(QStringLiteral("welcome-preset"));
        chip->setProperty("presetId", preset.id);
        PlainText::setToolTip(chip, preset.description.value_or(preset.name));
        // A copy for the handler, since the preset belongs to the temporary list this loop walks
        // over.
        const QString id = preset.id;
        connect(chip, &ChipButton::clicked, this, [this, id] { togglePreset(id); });
        m_presetLayout->addWidget(chip);
        m_presetChips.append(chip);
    }
    setShown(m_presetRow, !presets.isEmpty());
    setShown(m_presetGap, !presets.isEmpty());
}

} // namespace parlane
