#pragma once
// The bar under an answer once it has stopped streaming: versions, copy, regenerate (a long press
// offers another model or the catalogue), branch, the lens (the side panel's lens tab on this answer),
// read-aloud, the warning about parameters the server
// did not apply and the details button (tokens, cost, duration; its popover keeps the bar up). It rests at
// half opacity and comes up fully while the pointer is over the answer or when the answer has several
// versions. Actions that would start a turn are disabled while one runs; the copy never is (an answer
// without text copies its empty text). Main thread only.
#include "chat/FadingBar.h"
#include "chat/RowInput.h"

class QMenu;

namespace parlane {

class CatalogStore;
class DetailsButton;
class IconButton;
class IgnoredParametersBadge;
class RegenerateButton;
class ToastCenter;
class VersionSwitcher;

class AssistantActionBar : public FadingBar {
    Q_OBJECT

public:
    static constexpr qreal restingOpacity = 0.5;
    // How many of the catalogue's quick models the regenerate menu offers.
    static constexpr qsizetype quickModelCount = 14;

    AssistantActionBar(const CatalogStore& catalog, ToastCenter& toasts, QWidget* parent = nullptr);

    void setInput(const RowInput& input);
    void setHovering(bool hovering);
    // The answer's text size, which its rich copy keeps.
    void setFontSize(qreal fontSize) { m_fontSize = fontSize; }

    // Copies the answer; the bar's button also says so in a toast.
    void copyAnswer(bool announce);
    // Fills the regenerate menu: "Régénérer", then "Avec un autre modèle" with the first quick models
    // and "Choisir dans le catalogue…".
    void fillRegenerateMenu(QMenu* menu);

    VersionSwitcher* versionSwitcher() const { return m_versions; }
    IconButton* copyButton() const { return m_copy; }
    RegenerateButton* regenerateButton() const { return m_regenerate; }
    IconButton* forkButton() const { return m_fork; }
    IconButton* lensButton() const { return m_lens; }
    IgnoredParametersBadge* ignoredBadge() const { return m_ignored; }
    IconButton* speakButton() const { return m_speak; }
    DetailsButton* detailsButton() const { return m_details; }

private:
    void updateRaised();

    const CatalogStore& m_catalog;
    ToastCenter& m_toasts;
    RowInput m_input;
    bool m_hovering = false;
    qreal m_fontSize = 14;
    VersionSwitcher* m_versions;
    IconButton* m_copy;
    RegenerateButton* m_regenerate;
    IconButton* m_fork;
    IconButton* m_lens;
    IconButton* m_speak;
    IgnoredParametersBadge* m_ignored;
    DetailsButton* m_details;
};

} // namespace parlane
