/*
 * Lets the user type a research question, pick a model and a depth, and launch the run. Edits
 * travel out as signals, and the setters bring values back in; `m_pushing` marks the setters' own
 * changes so that they are not reported as user edits. Any change of text or depth passes through
 * `updateCount`, which refreshes the counter and the message together. The editor's height follows
 * its text through `fitEditor`. Launching is possible by button or by keyboard, and `setCanStart`
 * governs both.
 */
#include "library/ResearchForm.h"

#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/FlowLayout.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/SegmentedControl.h"
#include "design/TokenLabel.h"
#include "library/EditorText.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

constexpr int kEditorPadding = 6;
constexpr qreal kEditorRadius = 8;

QFont researchFormCaptionFont() {
    return DesignTokens::uiFont(11);
}

// The editor's well: the window background in a rounded rectangle outlined by a 1 px separator.
class EditorWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.setBrush(tokens.color(ColorRole::bg));
        // A 1 px pen is centred on the path, so moving the edges inwards by half a pixel keeps the
        // whole stroke inside the widget and aligned to the pixel grid.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kEditorRadius, kEditorRadius);
    }
};

} // namespace

// Reuses `ModelOption` as a plain id and label pair. The ids are the strings `estimate` compares
// against and the keys of the segments in the depth picker, so a new depth has to be added in both
// functions.
const QList<ResearchForm::ModelOption>& ResearchForm::depths() {
    static const QList<ModelOption> entries = {
        {QStringLiteral("quick"), QStringLiteral("Rapide")},
        {QStringLiteral("standard"), QStringLiteral("Standard")},
        {QStringLiteral("deep"), QStringLiteral("Approfondie")},
    };
    return entries;
}

// A depth other than "quick" or "deep" gets the standard figures, so an unknown value still yields
// a text.
QString ResearchForm::estimate(const QString& depth) {
    if (depth == QStringLiteral("quick")) {
        return QStringLiteral("≈ 3 requêtes · 4 pages · environ 1 min");
    }
    if (depth == QStringLiteral("deep")) {
        return QStringLiteral("≈ 8 requêtes · 12 pages · 5 à 10 min");
    }
    return QStringLiteral("≈ 5 requêtes · 7 pages · 2 à 4 min");
}

// An empty question is not treated as too short: 0 characters gives the estimate, 1 to 4 the
// neutral hint, 5 to 5000 the estimate again, and 5001 or more the danger text. The limits are
// also written out in the French sentences and in `counterText`, so changing the constants means
// changing those texts too.
ResearchForm::Message ResearchForm::message(qsizetype trimmedCount, const QString& depth) {
    if (trimmedCount >= 1 && trimmedCount < minimumCharacters) {
        return {QStringLiteral("La question doit compter au moins 5 caractères."), false};
    }
    if (trimmedCount > maximumCharacters) {
        return {QStringLiteral("La question dépasse 5000 caractères."), true};
    }
    return {estimate(depth) + QStringLiteral(" · coût facturé selon le modèle choisi"), false};
}

QString ResearchForm::counterText(qsizetype trimmedCount) {
    return QString::number(trimmedCount) + QStringLiteral(" / 5000");
}

// Trims before counting, so leading and trailing white space counts neither towards the minimum
// nor against the maximum.
qsizetype ResearchForm::trimmedCount(const QString& question) {
    return EditorText::characterCount(EditorText::trimmed(question));
}

// The order matters: both build functions and the message label must be done before the signals
// are connected, because `updateCount` and `fitEditor` use those widgets without null checks. The
// calls at the end then bring the empty form to a consistent first display.
ResearchForm::ResearchForm(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("research-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::title), this);
    title->setText(QStringLiteral("Recherche approfondie"));
    column->addWidget(title);
    auto* lead = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), this);
    lead->setText(
        QStringLiteral("Le modèle planifie, cherche sur le web, lit les pages, extrait des preuves puis "
                       "rédige un rapport cité. La recherche tourne sur le serveur\u00A0: tu peux quitter "
                       "cet écran et y revenir."));
    lead->setWordWrap(true);
    column->addWidget(lead);
    column->addWidget(buildEditor());
    column->addWidget(buildControls());
    m_message = new TokenLabel(ColorRole::text2, researchFormCaptionFont(), this);
    m_message->setObjectName(QStringLiteral("research-form-message"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    // Ctrl+Return launches from anywhere in the form; the editor takes it before it becomes a line break.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Return and the keypad's Enter are distinct keys in Qt, hence two shortcuts. The context
        // limits them to moments when the focus is in the form or one of its children.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_canStart) {
                emit startRequested();
            }
        });
    }
    connect(m_start, &QPushButton::clicked, this, &ResearchForm::startRequested);
    // The count and the height are updated for pushed text as well; only the outgoing signal is
    // held back while `m_pushing` is set.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        updateCount();
        fitEditor();
        if (!m_pushing) {
            emit questionEdited(m_editor->toPlainText());
        }
    });
    // `activated` reports choices made by the user and not `setCurrentIndex` calls, so this
    // connection needs no `m_pushing` test.
    connect(m_model, &QComboBox::activated, this,
            [this](int index) { emit modelChosen(m_model->itemData(index).toString()); });
    // The message contains the depth's estimate, so a change of depth refreshes it even when the
    // change was pushed in.
    connect(m_depth, &SegmentedControl::currentIndexChanged, this, [this] {
        updateCount();
        if (!m_pushing) {
            emit depthChosen(m_depth->currentKey());
        }
    });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ResearchForm::applyIcon);
    applyIcon();
    // An empty list still fills the picker: it is replaced by the placeholder entry, which differs
    // from the empty `m_options`.
    setModelOptions({});
    updateCount();
    fitEditor();
}

QWidget* ResearchForm::buildEditor() {
    auto* well = new EditorWell(this);
    auto* inset = new QVBoxLayout(well);
    inset->setContentsMargins(kEditorPadding, kEditorPadding, kEditorPadding, kEditorPadding);
    m_editor = new QPlainTextEdit(well);
    m_editor->setObjectName(QStringLiteral("research-question"));
    m_editor->setAccessibleName(QStringLiteral("Question de recherche"));
    // Qt shows the placeholder only while the document is empty: typed spaces hide it already.
    m_editor->setPlaceholderText(QStringLiteral("Pose ta question de recherche…"));
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus to the next control instead of inserting a tab character in the
    // question.
    m_editor->setTabChangesFocus(true);
    m_editor->setFont(DesignTokens::font(FontRole::body));
    // The viewport, the editor and the style sheet are all made transparent so that the background
    // painted by `EditorWell` shows through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets `eventFilter` see the editor's key presses before the editor handles them.
    m_editor->installEventFilter(this);
    inset->addWidget(m_editor);
    return well;
}

QWidget* ResearchForm::buildControls() {
    m_controls = new QWidget(this);
    // One row when the column has room; in a narrow column the row wraps, the counter and the launch
    // button keeping to the right edge.
    auto* row = new FlowLayout(12, m_controls);
    m_model = new QComboBox(m_controls);
    m_model->setObjectName(QStringLiteral("research-model"));
    m_model->setAccessibleName(QStringLiteral("Modèle"));
    m_model->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_model);
    m_depth = new SegmentedControl(QStringLiteral("Profondeur"), m_controls);
    m_depth->setObjectName(QStringLiteral("research-depth"));
    for (const ModelOption& depth : depths()) {
        m_depth->addSegment(depth.id, depth.label);
    }
    // The default depth is set while nothing is connected yet, so it does not go out as
    // `depthChosen`.
    m_depth->setCurrentKey(QStringLiteral("standard"));
    row->addWidget(m_depth);
    row->addStretch();
    m_counter = new FigureLabel(researchFormCaptionFont(), ColorRole::text2, m_controls);
    m_counter->setObjectName(QStringLiteral("research-counter"));
    row->addWidget(m_counter);
    m_start = new QPushButton(QStringLiteral("Lancer la recherche"), m_controls);
    m_start->setObjectName(QStringLiteral("research-start"));
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setToolTip(QStringLiteral("Ctrl+Entrée"));
    FormControls::stylePrimaryButton(m_start, 30);
    row->addWidget(m_start);
    return m_controls;
}

bool ResearchForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tests for the Control flag rather than exact equality, because the keypad's Enter also
        // carries the keypad modifier.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            if (m_canStart) {
                emit startRequested();
            }
            // The key is consumed even when a launch is not allowed, so Ctrl+Return does not
            // insert a line break in that case either.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// `setPlainText` resets the caret and the undo history. The comparison avoids that when the text
// the user has just typed comes back from the screen.
void ResearchForm::setQuestion(const QString& question) {
    if (m_editor->toPlainText() == question) {
        return;
    }
    m_pushing = true;
    m_editor->setPlainText(question);
    m_pushing = false;
}

// Replaces the entries while keeping the selected id when the new list still has it. The
// comparison is made on the list as shown, so repeated empty lists do not rebuild the placeholder.
void ResearchForm::setModelOptions(const QList<ModelOption>& options) {
    const QList<ModelOption> shown =
        options.isEmpty() ? QList<ModelOption>{{QString(), QStringLiteral("Aucun modèle vérifié")}} : options;
    if (shown == m_options) {
        return;
    }
    // Must be read before `clear`, which drops the selection.
    const QString current = m_model->currentData().toString();
    m_options = shown;
    m_pushing = true;
    m_model->clear();
    for (const ModelOption& option : shown) {
        m_model->addItem(PlainText::menuText(option.label), option.id);
    }
    // `findData` returns -1 for an id that has gone, and the maximum turns that into 0, the first
    // entry. With B selected, a new list A, B selects index 1, while a new list A, C selects index
    // 0.
    m_model->setCurrentIndex(std::max(0, m_model->findData(current)));
    m_pushing = false;
}

// An id that is not in the list leaves the selection as it is.
void ResearchForm::setModelId(const QString& modelId) {
    const int index = m_model->findData(modelId);
    if (index >= 0 && index != m_model->currentIndex()) {
        m_model->setCurrentIndex(index);
    }
}

void ResearchForm::setDepth(const QString& depth) {
    if (m_depth->currentKey() == depth) {
        return;
    }
    m_pushing = true;
    m_depth->setCurrentKey(depth);
    m_pushing = false;
}

// The flag is kept besides the button's enabled state because the shortcuts and the event filter
// emit `startRequested` without going through the button.
void ResearchForm::setCanStart(bool canStart) {
    m_canStart = canStart;
    m_start->setEnabled(canStart);
}

// Disabling the parent row disables its children but keeps their own setting: a launch button
// turned off by `setCanStart` stays off when the row is enabled again. The editor is outside the
// row and remains usable.
void ResearchForm::setRunning(bool running) {
    m_controls->setEnabled(!running);
}

void ResearchForm::updateCount() {
    const qsizetype count = trimmedCount(m_editor->toPlainText());
    const Message shown = message(count, m_depth->currentKey());
    const ColorRole role = count > maximumCharacters ? ColorRole::danger : ColorRole::text2;
    m_counter->setText(counterText(count));
    m_counter->setColorRole(role);
    m_message->setText(shown.text);
    m_message->setColorRole(shown.danger ? ColorRole::danger : ColorRole::text2);
}

void ResearchForm::fitEditor() {
    // The plain-text layout measures its document in lines.
    const qreal lines = std::max<qreal>(1, m_editor->document()->size().height());
    // Converts the lines to pixels and adds the margins and the frame on both sides. With a line
    // spacing of 17, a margin of 4 and no frame, 1 line gives 25 and is raised to 70, 6 lines give
    // 110, and 12 lines give 212, cut to 180; beyond that the text scrolls.
    const qreal content = lines * QFontMetricsF(m_editor->font()).lineSpacing() +
                          2 * m_editor->document()->documentMargin() + 2 * m_editor->frameWidth();
    const int height = std::clamp(int(std::ceil(content)), editorMinimumHeight, editorMaximumHeight);
    // `setFixedHeight` sets the minimum and the maximum. The minimum is tested too, since the
    // current height could match by chance before it has ever been fixed.
    if (height != m_editor->height() || m_editor->minimumHeight() != height) {
        m_editor->setFixedHeight(height);
    }
}

// The icon's colour is baked into the pixmap, so this runs again at each token change. It uses the
// background colour, as the icon sits on a primary-styled button.
void ResearchForm::applyIcon() {
    m_start->setIcon(IconTable::pixmap(QStringLiteral("play.fill"), 14,
                                       DesignTokens::shared().color(ColorRole::bg), devicePixelRatioF()));
}

} // namespace parlane
