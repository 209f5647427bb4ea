#pragma once
// The content of the lens tab's "Lens" section. Once a kind is known: one chip per kind the server
// offers (a globe before a kind that searches the web), all disabled while a lens runs and only the
// running kind's chip selected, then the model row ("Modèle" and the model menu: "Par défaut du
// serveur" or a model of the quick list, checked as chosen; disabled during a run). Before any kind is
// known: the load error with "Réessayer", else "Chargement des lens…" (also when the server offers no
// kind). Every action goes through the tab's LensModel.
#include <QList>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace parlane {

class CatalogStore;
class ChipButton;
class ElidedLabel;
class FlowLayout;
class LensModel;
class ModelChip;

// The model menu's button: the chosen model's chip, or "Par défaut du serveur", and a chevron, with no
// frame and no menu arrow. The menu opens on press.
class LensModelButton : public QToolButton {
    Q_OBJECT

public:
    explicit LensModelButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class LensLauncher : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, failed, kinds };

    // `start` runs a lens of a kind; `retry` loads the list again.
    LensLauncher(LensModel& model, const CatalogStore& catalog,
                 std::function<void(const QString& kindId)> start, std::function<void()> retry,
                 QWidget* parent = nullptr);

    State state() const { return m_state; }
    QList<ChipButton*> kindButtons() const { return m_kindButtons; }
    LensModelButton* modelButton() const { return m_modelButton; }
    ElidedLabel* errorLabel() const { return m_error; }
    ChipButton* retryButton() const { return m_retry; }
    // Fills the model menu as it opens (the quick list may have changed).
    void fillModelMenu();

private:
    void refresh();
    void rebuildKinds();
    void refreshRunState();
    void refreshModelLabel();

    LensModel& m_model;
    const CatalogStore& m_catalog;
    std::function<void(const QString&)> m_start;
    State m_state = State::loading;
    QStackedLayout* m_stack;
    ElidedLabel* m_loading;
    QWidget* m_failed;
    ElidedLabel* m_error;
    ChipButton* m_retry;
    QWidget* m_kinds;
    QWidget* m_chips;
    FlowLayout* m_flow;
    QList<ChipButton*> m_kindButtons;
    LensModelButton* m_modelButton;
    QWidget* m_modelLabel = nullptr;
};

} // namespace parlane
