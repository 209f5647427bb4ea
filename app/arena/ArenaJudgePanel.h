#pragma once
// ArenaJudgePanel: the content of the Arena's judge card, under the answer columns of a finished
// comparison. A row of controls: "Juge", the judge model menu (its face the judge's chip, its items the
// catalogue's quick models), the button that asks for a verdict, a progress note while judging and, at
// the trailing edge, the hint that says what the verdict needs. Once a verdict exists: a divider and the
// verdict (`ArenaVerdictView`). The panel reports nothing itself: a failed request shows through the
// view model's error text. Main thread only.
#include <QString>
#include <QWidget>

#include <optional>

class QMenu;
class QPushButton;
class QToolButton;

namespace parlane {

class ArenaVerdictView;
class ArenaViewModel;
class CatalogStore;
class ElidedLabel;
class Hairline;
class ModelChip;
class TokenLabel;

class ArenaJudgePanel : public QWidget {
    Q_OBJECT

public:
    // What decides whether a verdict can be asked for.
    struct JudgeState {
        bool judging = false;
        bool hasComparison = false; // the comparison's id is known
        bool running = false;
        qsizetype answeredCount = 0;
        bool hasJudgeModel = false;
    };

    // The least width the hint keeps beside the controls before it goes under them: two short lines.
    static constexpr int hintLeastWidth = 220;

    ArenaJudgePanel(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent = nullptr);

    // The hint: what is missing first, else what a verdict is.
    static QString hintText(bool hasComparison, qsizetype answeredCount);
    // Whether the judge button is enabled.
    static bool canJudge(const JudgeState& state);
    // The menu title of a judge model: its name, " — OpenRouter" for that route.
    static QString menuTitle(const QString& displayName, const QString& route);
    static JudgeState stateOf(const ArenaViewModel& model);

    // Whether the verdict's text is unfolded (initially true; kept across verdicts).
    bool showVerdict() const { return m_showVerdict; }
    void setShowVerdict(bool show);

    // The parts, for tests.
    QToolButton* judgeMenuButton() const { return m_menuButton; }
    ModelChip* judgeChip() const { return m_menuChip; }
    // Fills the judge menu as it shows.
    QMenu* judgeMenu() const { return m_menu; }
    QPushButton* judgeButton() const { return m_judgeButton; }
    TokenLabel* progressNote() const { return m_progress; }
    ElidedLabel* hintLabel() const { return m_hint; }
    // Null until a verdict exists.
    ArenaVerdictView* verdictView() const { return m_verdict; }

signals:
    void showVerdictChanged(bool show);

private:
    QWidget* buildControls();
    void fillMenu();
    void refreshControls();
    void refreshJudgeModel();
    void refreshVerdict();

    ArenaViewModel& m_model;
    CatalogStore& m_catalog;
    bool m_showVerdict = true;
    QToolButton* m_menuButton = nullptr;
    ModelChip* m_menuChip = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_judgeButton = nullptr;
    TokenLabel* m_progress = nullptr;
    ElidedLabel* m_hint = nullptr;
    Hairline* m_divider = nullptr;
    ArenaVerdictView* m_verdict = nullptr;
};

} // namespace parlane
