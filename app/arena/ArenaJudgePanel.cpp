/*
 * Builds the judge row and the verdict below it, and keeps both in step with the view model and
 * the catalogue. Their signals lead to three refreshes; those for the judge model and the verdict
 * end in refreshControls, which takes one snapshot through stateOf and derives the button and the
 * hint from it with the static functions. User actions go the other way: the menu and the button
 * call the view model, and the widgets change when its signals come back. Whether the verdict is
 * unfolded is kept here, not in the view model.
 */
#include "arena/ArenaJudgePanel.h"

#include "arena/ArenaVerdictView.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ChipLabel.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TailRow.h"
#include "design/TokenLabel.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int judgeButtonHeight = 26;

// The local static is built on the first call, not at program start, and is shared by the chevron,
// the progress note and the hint.
const QFont& smallFont() {
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

// A borderless menu button whose face is its child widgets (the judge's chip and a chevron); it only
// tints its background while hovered or pressed.
class FaceMenuButton : public QToolButton {
public:
    explicit FaceMenuButton(QWidget* parent)
        : QToolButton(parent) {
        setAutoRaise(true);
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The tool button has no text or icon of its own to measure, so the face layout gives the
    // size. With the fixed size policy the button is then as large as the chip and chevron with
    // their margins.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QToolButton::sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The base paintEvent is not called, so the style draws no frame and no menu arrow; the
    // children paint themselves on top. A disabled button gets no tint even under the mouse.
    void paintEvent(QPaintEvent*) override {
        if (!isEnabled() || !(underMouse() || isDown())) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, DesignTokens::shared().color(ColorRole::surface2));
    }
};

} // namespace

ArenaJudgePanel::ArenaJudgePanel(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("arena-judge-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildControls());
    m_divider = new Hairline(this);
    layout->addWidget(m_divider);
    m_verdict = new ArenaVerdictView(m_catalog, this);
    // The panel flips its own flag, and setShowVerdict hands the result back to the view.
    connect(m_verdict, &ArenaVerdictView::foldToggled, this, [this] { setShowVerdict(!m_showVerdict); });
    layout->addWidget(m_verdict);

    connect(&m_model, &ArenaViewModel::judgingChanged, this, &ArenaJudgePanel::refreshControls);
    connect(&m_model, &ArenaViewModel::comparisonIdChanged, this, &ArenaJudgePanel::refreshControls);
    connect(&m_model, &ArenaViewModel::runningChanged, this, &ArenaJudgePanel::refreshControls);
    connect(&m_model, &ArenaViewModel::columnsChanged, this, &ArenaJudgePanel::refreshControls);
    connect(&m_model, &ArenaViewModel::judgeModelChanged, this, &ArenaJudgePanel::refreshJudgeModel);
    connect(&m_model, &ArenaViewModel::judgeChanged, this, &ArenaJudgePanel::refreshVerdict);
    // The judge's identity is looked up in the catalogue, so the menu chip and the verdict are
    // both filled again.
    connect(&m_catalog, &CatalogStore::catalogChanged, this, [this] {
        refreshJudgeModel();
        refreshVerdict();
    });
    // The first fill needs the divider and the verdict view built above. Both calls end in
    // refreshControls, so the controls get their state here too.
    refreshJudgeModel();
    refreshVerdict();
}

QWidget* ArenaJudgePanel::buildControls() {
    // The hint ends the row while it has room for two readable lines there, else it goes under the
    // controls (still at the trailing edge).
    auto* controls = new TailRow(12, this);
    QHBoxLayout* row = controls->head();

    auto* title = new ChipLabel(QStringLiteral("scalemass"), QStringLiteral("Juge"), false, controls);
    title->setTextFont(DesignTokens::uiFont(13, QFont::Medium));
    title->setTextColor(ColorRole::text);
    title->setSymbolColor(ColorRole::text);
    row->addWidget(title);

    m_menuButton = new FaceMenuButton(controls);
    m_menuButton->setObjectName(QStringLiteral("arena-judge-model"));
    m_menuButton->setAccessibleName(QStringLiteral("Modèle juge"));
    auto* face = new QHBoxLayout(m_menuButton);
    face->setContentsMargins(4, 2, 4, 2);
    face->setSpacing(4);
    m_menuChip = new ModelChip(CatalogIdentity::identity(m_catalog, std::nullopt),
                               ArenaVerdictView::judgeChipOptions(), m_menuButton);
    // Mouse events pass through the chip and, below, the chevron to the button they cover, so a
    // press anywhere on the face opens the menu.
    m_menuChip->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->addWidget(m_menuChip);
    auto* chevron = new ChipLabel(QStringLiteral("chevron.up.chevron.down"), QString(), false, m_menuButton);
    chevron->setTextFont(smallFont());
    chevron->setSymbolColor(ColorRole::muted);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->addWidget(chevron);
    m_menu = new QMenu(m_menuButton);
    // The items are built as the menu opens, so the list and the check mark are current without
    // following the catalogue's changes.
    connect(m_menu, &QMenu::aboutToShow, this, &ArenaJudgePanel::fillMenu);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);

    m_judgeButton = new QPushButton(controls);
    m_judgeButton->setObjectName(QStringLiteral("arena-judge"));
    FormControls::styleSecondaryButton(m_judgeButton, judgeButtonHeight);
    // The gate on this side is the button's enabled state, which refreshControls sets from
    // canJudge.
    connect(m_judgeButton, &QPushButton::clicked, this, [this] { m_model.requestVerdict(); });
    row->addWidget(m_judgeButton);

    m_progress = new TokenLabel(ColorRole::muted, smallFont(), controls);
    m_progress->setObjectName(QStringLiteral("arena-judge-progress"));
    m_progress->setPlainText(QStringLiteral("Évaluation en cours…"));
    row->addWidget(m_progress);
    row->addSpacing(8);
    row->addStretch(1);

    m_hint = new ElidedLabel(QString(), 2, controls);
    m_hint->setObjectName(QStringLiteral("arena-judge-hint"));
    m_hint->setFont(smallFont());
    m_hint->setColorRole(ColorRole::muted);
    m_hint->setAlignment(Qt::AlignRight);
    m_hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    controls->setTail(m_hint, hintLeastWidth, Qt::AlignRight);
    return controls;
}

// The order matters: without a saved comparison the first text wins, even when there are no
// answers either. The text depends on these two facts alone; a running comparison and the choice
// of judge count only in canJudge.
QString ArenaJudgePanel::hintText(bool hasComparison, qsizetype answeredCount) {
    if (!hasComparison) {
        return QStringLiteral("Disponible une fois la comparaison enregistrée.");
    }
    if (answeredCount < ArenaViewModel::minModels) {
        return QStringLiteral("Il faut au moins deux réponses sans erreur.");
    }
    // The no-break space keeps the colon on the same line as the word before it.
    return QStringLiteral(
        "Lecture anonyme (A, B, C…) par un modèle\u00A0: une opinion, facturée comme une requête.");
}

// Every condition must hold. A saved comparison with enough answers still gives false while
// judging is true, so the button can't start a second request during the first.
bool ArenaJudgePanel::canJudge(const JudgeState& state) {
    return !state.judging && state.hasComparison && !state.running &&
           state.answeredCount >= ArenaViewModel::minModels && state.hasJudgeModel;
}

QString ArenaJudgePanel::menuTitle(const QString& displayName, const QString& route) {
    return route == QStringLiteral("openrouter") ? displayName + QStringLiteral(" — OpenRouter")
                                                 : displayName;
}

// The braces follow the field order of JudgeState. A field moved or inserted there must be matched
// here, as two swapped bools would still compile.
ArenaJudgePanel::JudgeState ArenaJudgePanel::stateOf(const ArenaViewModel& model) {
    return {model.judging(), model.comparisonId().has_value(), model.running(), model.answeredCount(),
            !model.judgeModel().isEmpty()};
}

void ArenaJudgePanel::fillMenu() {
    // QMenu::clear deletes the menu's own actions but not the group, which is a separate child;
    // without this step one more group would stay behind at each opening.
    qDeleteAll(m_menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    m_menu->clear();
    // An action group is exclusive by default, so at most one item is checked; none is when the
    // judge model is not among the quick models.
    auto* group = new QActionGroup(m_menu);
    for (const AIModel& model : m_catalog.quickModels()) {
        QAction* action = m_menu->addAction(PlainText::menuText(menuTitle(model.displayName, model.route)));
        action->setCheckable(true);
        action->setChecked(model.id == m_model.judgeModel());
        action->setData(model.id);
        group->addAction(action);
        // The id is copied into the lambda because the model reference lasts only for this turn of
        // the loop.
        connect(action, &QAction::triggered, this, [this, id = model.id] { m_model.setJudgeModel(id); });
    }
}

void ArenaJudgePanel::refreshControls() {
    const JudgeState state = stateOf(m_model);
    // Only judging locks the choice of judge; it stays open while a comparison runs.
    m_menuButton->setEnabled(!state.judging);
    m_judgeButton->setEnabled(canJudge(state));
    m_judgeButton->setText(m_model.judge() ? QStringLiteral("Réévaluer")
                                           : QStringLiteral("Évaluer les réponses"));
    m_progress->setVisible(state.judging);
    m_hint->setText(hintText(state.hasComparison, state.answeredCount));
}

void ArenaJudgePanel::refreshJudgeModel() {
    const QString& id = m_model.judgeModel();
    // An empty id means that no judge is chosen and is passed on as nullopt.
    m_menuChip->setIdentity(
        CatalogIdentity::identity(m_catalog, id.isEmpty() ? std::nullopt : std::optional<QString>(id)));
    // The new identity may change the chip's width, so the row has to ask the button for its size
    // again.
    m_menuButton->updateGeometry();
    refreshControls();
}

// Without a verdict the view is hidden and otherwise left alone. The fold state is applied after
// each setJudge, which carries it over from one verdict to the next.
void ArenaJudgePanel::refreshVerdict() {
    const std::optional<ArenaJudge>& judge = m_model.judge();
    m_divider->setVisible(judge.has_value());
    m_verdict->setVisible(judge.has_value());
    if (judge) {
        m_verdict->setJudge(*judge);
        m_verdict->setUnfolded(m_showVerdict);
    }
    refreshControls();
}

// The early return limits showVerdictChanged to real changes, so a listener may call back with the
// same value without a loop. The view is already up to date when the signal goes out.
void ArenaJudgePanel::setShowVerdict(bool show) {
    if (m_showVerdict == show) {
        return;
    }
    m_showVerdict = show;
    m_verdict->setUnfolded(show);
    emit showVerdictChanged(show);
}

} // namespace parlane
