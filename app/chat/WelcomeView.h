#pragma once
// WelcomeView: what a chat shows instead of its transcript while it has no message. The product mark,
// the greeting, one line saying what the next turn will use (a preset, a routing mode, the chosen
// model, or an invitation to choose one), the starter ideas (a click puts the idea's opening words in
// the composer, sending nothing) and up to five preset chips that choose or clear the next turn's
// preset. It keeps no state: everything follows the chat's settings and the catalogue's presets.
// Main thread only.
#include "models/AIModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class CatalogStore;
class ChatViewModel;
class ChipButton;
class FlowLayout;
class ModelChip;
class TokenLabel;
struct TurnSettings;

class WelcomeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int presetChipLimit = 5;
    static constexpr int markSize = 52;
    static constexpr int spacing = 16;
    static constexpr int ideaRowTopPadding = 4;

    // A starter idea: the symbol and title of its chip, and the opening words it puts in the composer.
    struct Idea {
        QString systemImage;
        QString title;
        QString prompt;
        bool operator==(const Idea&) const = default;
    };
    // The chat screen's four ideas. Each prompt ends with a blank, so the owner types on after it.
    static QList<Idea> starterIdeas();

    // The line about the next turn: a text alone, or a model followed by "· " and its maker's name.
    struct NextTurnLine {
        QString text;
        std::optional<AIModel> model;
        bool operator==(const NextTurnLine&) const = default;
    };
    // A preset the catalogue knows wins, then a routing mode other than manual, then a model the
    // catalogue knows, then the invitation to choose a model.
    static NextTurnLine nextTurnLine(const TurnSettings& settings, const CatalogStore& catalog);

    WelcomeView(ChatViewModel& chat, CatalogStore& catalog, QList<Idea> ideas, QWidget* parent = nullptr);

    // What the chips do: the draft becomes the idea's prompt; the preset is chosen, or cleared when
    // it is the chosen one. Nothing else of the settings changes.
    void chooseIdea(const Idea& idea);
    void togglePreset(const QString& presetId);

    // The parts, for tests.
    const QList<ChipButton*>& ideaChips() const { return m_ideaChips; }
    const QList<ChipButton*>& presetChips() const { return m_presetChips; }
    QWidget* presetRow() const { return m_presetRow; }
    TokenLabel* lineLabel() const { return m_lineText; }
    ModelChip* lineModelChip() const { return m_lineModel; }

private:
    QWidget* buildIdeaRow();
    void refreshLine();
    void refreshPresets();

    QPointer<ChatViewModel> m_chat;
    CatalogStore& m_catalog;
    QList<Idea> m_ideas;

    TokenLabel* m_lineText = nullptr;
    QWidget* m_lineModelRow = nullptr;
    ModelChip* m_lineModel = nullptr;
    TokenLabel* m_lineCreator = nullptr;
    QList<ChipButton*> m_ideaChips;
    QWidget* m_presetGap = nullptr;
    QWidget* m_presetRow = nullptr;
    FlowLayout* m_presetLayout = nullptr;
    QList<ChipButton*> m_presetChips;
};

} // namespace parlane
