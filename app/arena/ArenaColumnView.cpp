/*
 * Builds the widget for one model's answer and keeps it current. The constructor creates the fixed
 * parts once; the update methods then fill them from two stored values, m_column and m_state.
 * setColumn and setState ignore an equal value, otherwise store the new one before refreshing,
 * since the update methods read the members. Whether the answer is streaming is derived from both
 * values, which is why both setters refresh the header and the answer. A change of design tokens
 * enters through applyTokens, a change of catalogue through updateHeader.
 */
#include "arena/ArenaColumnView.h"

#include "arena/ArenaColumnMetrics.h"
#include "arena/ArenaSymbols.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ColumnsLayout.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/Hairline.h"
#include "design/LumenLine.h"
#include "design/ModelChip.h"
#include "design/Motion.h"
#include "design/PlainText.h"
#include "design/SourcedFigure.h"
#include "design/StatusPill.h"
#include "design/TokenPalette.h"
#include "models/Provider.h"
#include "rendering/MarkdownView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The 6 px band under the header: a hairline across it, and the light line over it while streaming.
class ProgressBand : public QWidget {
public:
    // The line is a child widget, so it is drawn over the hairline that the band paints itself. No
    // layout manages it: resizeEvent gives it the band's whole area.
    explicit ProgressBand(QWidget* parent)
        : QWidget(parent)
        , m_line(new LumenLine(false, 0, this)) {
        setFixedHeight(LumenLine::lineHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    LumenLine* line() const { return m_line; }

protected:
    void resizeEvent(QResizeEvent*) override { m_line->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Integer division puts the hairline at y = 3 in a band 6 px high.
        painter.fillRect(QRect(0, height() / 2, width(), 1), DesignTokens::shared().color(ColorRole::border));
    }

private:
    LumenLine* m_line;
};

// The error under an answer: its text in `danger` on a faint `danger` fill with rounded corners.
class ErrorBox : public QWidget {
public:
    explicit ErrorBox(QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(6);
        m_symbol = new QLabel(this);
        m_symbol->setAlignment(Qt::AlignTop);
        m_text = new QLabel(this);
        // An error message may contain angle brackets or tags; as plain text it is shown literally
        // instead of being read as rich text.
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_text->setFont(DesignTokens::uiFont(13));
        row->addWidget(m_symbol, 0, Qt::AlignTop);
        row->addWidget(m_text, 1);
        applyTokens();
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] { applyTokens(); });
    }
    QLabel* text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = DesignTokens::shared().color(ColorRole::danger);
        fill.setAlphaF(0.08f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, fill);
    }

private:
    void applyTokens() {
        const QColor danger = DesignTokens::shared().color(ColorRole::danger);
        // The pixmap and the palette hold a fixed colour, so both must be made again when the
        // tokens change. The fill needs no such step: paintEvent reads its colour each time.
        m_symbol->setPixmap(
            ArenaSymbols::pixmap(u"exclamationmark.triangle"_s, 14, danger, devicePixelRatioF()));
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::WindowText, danger);
        m_text->setPalette(palette);
    }

    QLabel* m_symbol;
    QLabel* m_text;
};

// The colour comes from a palette role, not a stored value, so the label follows the palette
// without any help from applyTokens.
QLabel* mutedLabel(const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// The order matters. buildHeader and buildMetrics already read m_column and m_services, and the
// update methods use the parts the build methods create. updateActions has no call of its own here
// because applyTokens ends by running it. The emphasis starts at its final value, so a column
// created as preferred shows its outline at once, without an animation.
ArenaColumnView::ArenaColumnView(const ArenaColumn& column, const State& state, Services services,
                                 Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_column(column)
    , m_state(state)
    , m_services(services)
    , m_actions_(std::move(actions))
    , m_emphasis(state.isPreferred ? 1 : 0) {
    setObjectName(u"arena-column"_s);
    setAttribute(Qt::WA_StyledBackground, false);
    auto* stack = new QVBoxLayout(this);
    // The outline is drawn over the edge: the parts stay inside it.
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    auto* band = new ProgressBand(this);
    m_progress = band->line();
    stack->addWidget(band);
    // The only part with a stretch: the answer takes all the height the others leave.
    stack->addWidget(buildAnswer(), 1);
    stack->addWidget(new Hairline(this));
    stack->addWidget(buildMetrics());
    // Kept in a member, unlike the hairline above the metrics, because updateActions hides it
    // along with the actions row.
    m_actionsRule = new Hairline(this);
    stack->addWidget(m_actionsRule);
    stack->addWidget(buildActions());
    updateHeader();
    updateAnswer();
    updateMetrics();
    applyTokens();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ArenaColumnView::applyTokens);
    // The model's name and route follow the catalogue, which may arrive after the column.
    connect(&m_services.catalog, &CatalogStore::catalogChanged, this, &ArenaColumnView::updateHeader);
}

// Lays the chip and a stretch in the pill row. updatePills later inserts its pills after these two
// items, so they end up against the right edge.
QWidget* ArenaColumnView::buildHeader() {
    auto* header = new QWidget(this);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(16, 12, 16, 8);
    stack->setSpacing(3);
    m_pillRow = new QHBoxLayout;
    m_pillRow->setSpacing(6);
    ModelChip::Options options;
    options.markSize = 18;
    options.font = DesignTokens::uiFont(13, QFont::Medium);
    options.showRoute = true;
    options.showCatalogNotice = false;
    m_chip = new ModelChip(identity(m_column, m_services.catalog), options, header);
    m_pillRow->addWidget(m_chip, 0, Qt::AlignVCenter);
    m_pillRow->addStretch(1);
    stack->addLayout(m_pillRow);
    m_subtitle = new ElidedLabel(QString(), 1, header);
    m_subtitle->setFont(DesignTokens::uiFont(10.5, QFont::Medium));
    m_subtitle->setColorRole(ColorRole::muted);
    stack->addWidget(m_subtitle);
    return header;
}

// Stacks all the parts an answer may need: reasoning, Markdown, placeholder and error box. They
// exist from the start, and updateAnswer only shows or hides them, so the disclosure's open state
// survives each publication.
QWidget* ArenaColumnView::buildAnswer() {
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"arena-column-answer"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(answerMinimumHeight);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    // The answer grows at its end at every publication: what is drawn above stays put.
    content->setAttribute(Qt::WA_StaticContents);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(12);

    m_reasoning = new QWidget(content);
    auto* reasoning = new QVBoxLayout(m_reasoning);
    reasoning->setContentsMargins(0, 0, 0, 0);
    reasoning->setSpacing(4);
    m_reasoningToggle = new QToolButton(m_reasoning);
    m_reasoningToggle->setObjectName(u"arena-reasoning"_s);
    m_reasoningToggle->setCheckable(true);
    m_reasoningToggle->setAutoRaise(true);
    m_reasoningToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_reasoningToggle->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_reasoningToggle->setForegroundRole(QPalette::PlaceholderText);
    m_reasoningToggle->setCursor(Qt::PointingHandCursor);
    m_reasoningText = new QLabel(m_reasoning);
    m_reasoningText->setTextFormat(Qt::PlainText);
    m_reasoningText->setWordWrap(true);
    m_reasoningText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reasoningText->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    // Matches the toggle, which starts unchecked. From then on only the toggled signal changes
    // this label's visibility; updateAnswer hides the whole reasoning block around it instead.
    m_reasoningText->setVisible(false);
    reasoning->addWidget(m_reasoningToggle, 0, Qt::AlignLeft);
    reasoning->addWidget(m_reasoningText);
    connect(m_reasoningToggle, &QToolButton::toggled, this, [this](bool open) {
        m_reasoningText->setVisible(open);
        updateReasoningTitle();
    });
    stack->addWidget(m_reasoning);

    m_markdown = new MarkdownView(transcriptFontSize, content);
    stack->addWidget(m_markdown);
    m_placeholder = mutedLabel(DesignTokens::uiFont(13), content);
    stack->addWidget(m_placeholder);
    auto* errorBox = new ErrorBox(content);
    m_errorBox = errorBox;
    m_errorText = errorBox->text();
    stack->addWidget(m_errorBox);
    // Takes the height left over when the answer is shorter than the scroll area, so the parts
    // stay at the top.
    stack->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the column's surface shows through
    return m_scroll;
}

// The labels are set here for good; updateMetrics later replaces values, sources and tooltips. The
// tooltips are not set here, so updateMetrics has to run once after this, as the constructor does.
QWidget* ArenaColumnView::buildMetrics() {
    auto* block = new QWidget(this);
    block->setObjectName(u"arena-metrics"_s);
    block->setAccessibleName(u"Mesures"_s);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(6);
    // The figures share one row; a column too narrow for them whole sets them in two rows of two.
    auto* row = new ColumnsLayout({4, 2}, 8);
    for (const ArenaColumnMetrics::Figure& figure : ArenaColumnMetrics::of(m_column).figures) {
        auto* view = new SourcedFigure(figure.label, figure.value, figure.source, block);
        m_figures.append(view);
        row->addWidget(view);
    }
    stack->addLayout(row);
    m_basis = new ElidedLabel(QString(), 2, block);
    m_basis->setFont(DesignTokens::uiFont(10));
    m_basis->setColorRole(ColorRole::muted);
    stack->addWidget(m_basis);
    return block;
}

// The whole column is compared, so publishing an unchanged one again refreshes nothing. Any
// difference refreshes all four groups of parts, whichever field changed.
void ArenaColumnView::setColumn(const ArenaColumn& column) {
    if (column == m_column) {
        return;
    }
    m_column = column;
    updateHeader();
    updateAnswer();
    updateMetrics();
    updateActions();
}

// The metrics are not refreshed, since they depend on the column alone. The answer is, because its
// waiting text and reasoning title depend on whether the run is still going.
void ArenaColumnView::setState(const State& state) {
    if (state == m_state) {
        return;
    }
    // Must be computed before m_state is replaced, or the two values would always be equal and the
    // outline would never animate.
    const bool preferredChanged = state.isPreferred != m_state.isPreferred;
    m_state = state;
    if (preferredChanged) {
        // The string must match the Q_PROPERTY name in the header; the outline goes to 1 when the
        // column becomes preferred and back to 0 when it no longer is.
        Motion::animate(this, "emphasis", m_state.isPreferred ? 1.0 : 0.0, springSnappy);
    }
    updateHeader();
    updateAnswer();
    updateActions();
}

// Streaming is tested first, so an error set while the run goes on and the column is not done does
// not yet count as finished. Once the stream is over, an error wins over any text: a partial
// answer with an error is finishedWithError. A column whose run stopped before it was done also
// falls in the finished phases.
ArenaColumnView::Phase ArenaColumnView::phase() const {
    if (isStreaming()) {
        if (!m_column.text.isEmpty()) {
            return Phase::answering;
        }
        return m_column.reasoning.isEmpty() ? Phase::sending : Phase::thinking;
    }
    if (m_column.error) {
        return Phase::finishedWithError;
    }
    return m_column.text.isEmpty() ? Phase::finishedEmpty : Phase::finished;
}

// A model the catalogue knows is returned as it is, and the column's own name, logo and route are
// ignored. Otherwise each field given by the column replaces the catalogue's fallback, and a
// missing or empty name keeps the fallback one.
ModelIdentity ArenaColumnView::identity(const ArenaColumn& column, const CatalogStore& catalog) {
    ModelIdentity identity = CatalogIdentity::identity(catalog, column.modelId, false);
    if (identity.isKnown) {
        return identity;
    }
    if (column.displayName && !column.displayName->isEmpty()) {
        identity.name = *column.displayName;
    }
    if (column.logo) {
        identity.logo = column.logo;
    }
    if (column.route) {
        identity.route = *column.route;
    }
    return identity;
}

// The first matching case wins. A named server shows even while the answer streams. While
// streaming, only the text counts: a model that has sent reasoning but no text still reads
// "Envoi…". The model's route is looked at only after that.
QString ArenaColumnView::subtitle(const ArenaColumn& column, bool streaming, const ModelIdentity& identity) {
    if (column.servedBy && !column.servedBy->isEmpty()) {
        return u"Servi par "_s + Provider::servedByLabel(*column.servedBy);
    }
    if (streaming) {
        return column.text.isEmpty() ? u"Envoi…"_s : u"Réponse en cours"_s;
    }
    if (identity.route == u"local"_s) {
        return u"Inférence locale Orchane AI"_s;
    }
    // Tested before the "openrouter" route, so a model that is only in the catalogue gets this
    // more specific text even when its route is "openrouter".
    if (identity.isCatalogOnly) {
        return u"Catalogue OpenRouter · non testé par le banc"_s;
    }
    if (identity.route == u"openrouter"_s) {
        return u"Via OpenRouter"_s;
    }
    return u"API directe · "_s + identity.creatorName;
}

// Also runs when the catalogue changes, with no new column. The identity is computed afresh each
// time, and the chip is touched only if it differs, while the subtitle uses the same identity so
// that both agree.
void ArenaColumnView::updateHeader() {
    const ModelIdentity shown = identity(m_column, m_services.catalog);
    if (m_chip->identity() != shown) {
        m_chip->setIdentity(shown);
    }
    m_chip->setBreathing(isStreaming());
    m_subtitle->setText(subtitle(m_column, isStreaming(), shown));
    updatePills();
    m_progress->setActive(isStreaming());
}

void ArenaColumnView::updatePills() {
    // Each pill: its text, tone and symbol; rebuilt only when the set changes.
    struct Pill {
        QString text;
        ColorRole role;
        std::optional<QString> symbol;
        QString toolTip;
        QString accessibleName;
    };
    QList<Pill> pills;
    if (m_state.judgeLabel) {
        pills.append({*m_state.judgeLabel, ColorRole::text2, std::nullopt,
                      u"Lettre attribuée à cette réponse par le modèle juge"_s,
                      u"Réponse "_s + *m_state.judgeLabel + u" pour le juge"_s});
    }
    if (m_state.isPreferred) {
        pills.append({u"Préférée"_s, ColorRole::accent, u"trophy.fill"_s, {}, {}});
    }
    if (m_column.error) {
        pills.append({u"Erreur"_s, ColorRole::danger, u"xmark.octagon"_s, {}, {}});
    }
    // The texts are enough to detect a change, because the tone and symbol of each pill are fixed
    // by its kind. Going from ["A"] to ["A", "Préférée"] rebuilds the pills; a publication that
    // only adds text to the answer returns early.
    QStringList keys;
    for (const Pill& pill : pills) {
        keys.append(pill.text);
    }
    if (keys == m_pillKeys) {
        return;
    }
    m_pillKeys = keys;
    // Destroying a pill also takes it out of the row's layout, so the row is back to the chip and
    // the stretch.
    qDeleteAll(m_pills);
    m_pills.clear();
    // Read after the deletion: the count is then 2, and new pills go in at 2, 3 and 4. Read
    // earlier, it would still include the old ones.
    int position = m_pillRow->count();
    for (const Pill& pill : pills) {
        // The view is only a temporary parent: inserting the pill into the row gives it to the
        // header widget.
        auto* view = new StatusPill(pill.text, pill.role, pill.symbol, this);
        PlainText::setToolTip(view, pill.toolTip);
        if (!pill.accessibleName.isEmpty()) {
            view->setAccessibleName(pill.accessibleName);
        }
        m_pillRow->insertWidget(position++, view, 0, Qt::AlignVCenter);
        m_pills.append(view);
    }
}

QStringList ArenaColumnView::pillTexts() const {
    return m_pillKeys;
}

QString ArenaColumnView::subtitleText() const {
    return m_subtitle->text();
}

// Called for a new column or state and also by the toggle, because the tooltip depends on whether
// the disclosure is open. The title changes as soon as the first text arrives, even though the
// answer is still streaming.
void ArenaColumnView::updateReasoningTitle() {
    const bool thinking = isStreaming() && m_column.text.isEmpty();
    const QString title = thinking ? u"Raisonnement en cours"_s : u"Raisonnement (résumé)"_s;
    // Setting the same text or tooltip is free; a new icon relays the button out, so only on a change.
    m_reasoningToggle->setText(title);
    m_reasoningToggle->setToolTip(m_reasoningToggle->isChecked() ? u"Replier le raisonnement"_s
                                                                 : u"Déplier le raisonnement"_s);
}

// Runs at construction and at each change of tokens. Icons are drawn with a fixed colour, so they
// have to be made again here.
void ArenaColumnView::applyTokens() {
    const DesignTokens& tokens = DesignTokens::shared();
    m_reasoningToggle->setIcon(ArenaSymbols::icon(u"brain"_s, 14, tokens.color(ColorRole::muted)));
    TokenPalette::tint(m_reasoningText, QPalette::WindowText, ColorRole::text2);
    m_adopt->setIcon(ArenaSymbols::icon(u"arrow.turn.down.right"_s, 14, tokens.color(ColorRole::text2)));
    // An empty key matches none that updateActions can build, so the prefer icon is drawn again
    // even if its symbol and tint are the same.
    m_preferIconKey.clear();
    updateActions();
    update();
}

// Text and error are independent: a partial answer and the error box can show together. The
// placeholder shows only without text.
void ArenaColumnView::updateAnswer() {
    m_reasoning->setVisible(!m_column.reasoning.isEmpty());
    if (m_reasoningText->text() != m_column.reasoning) {
        m_reasoningText->setText(m_column.reasoning);
    }
    updateReasoningTitle();

    m_markdown->setVisible(!m_column.text.isEmpty());
    // setState also comes through here with the text unchanged; the test keeps such a call from
    // handing the view the same Markdown again.
    if (m_markdown->text() != m_column.text) {
        m_markdown->setText(m_column.text);
    }
    QString waiting;
    if (m_column.text.isEmpty()) {
        if (isStreaming()) {
            waiting =
                m_column.reasoning.isEmpty() ? u"En attente du premier jeton…"_s : u"Le modèle réfléchit…"_s;
        } else if (!m_column.error) {
            // With an error and no text, waiting stays empty and the error box speaks alone.
            waiting = u"Aucune réponse."_s;
        }
    }
    m_placeholder->setText(waiting);
    m_placeholder->setVisible(!waiting.isEmpty());
    m_errorText->setText(m_column.error.value_or(QString()));
    m_errorBox->setVisible(m_column.error.has_value());
}

QAbstractButton* ArenaColumnView::reasoningToggle() const {
    return m_reasoningToggle;
}

bool ArenaColumnView::showsReasoning() const {
    return m_reasoningToggle->isChecked();
}

// isVisibleTo asks whether the label would show if this view were shown, so the answer is right
// even when the window is not on screen; isVisible() would then be false.
QString ArenaColumnView::placeholderText() const {
    return m_placeholder->isVisibleTo(const_cast<ArenaColumnView*>(this)) ? m_placeholder->text() : QString();
}

QString ArenaColumnView::errorBoxText() const {
    return m_errorBox->isVisibleTo(const_cast<ArenaColumnView*>(this)) ? m_errorText->text() : QString();
}

// Figures are matched by position, which works because ArenaColumnMetrics::of gives the same
// labels in the same order before and after the answer is done.
void ArenaColumnView::updateMetrics() {
    const ArenaColumnMetrics metrics = ArenaColumnMetrics::of(m_column);
    for (qsizetype index = 0; index < m_figures.size() && index < metrics.figures.size(); ++index) {
        const ArenaColumnMetrics::Figure& figure = metrics.figures[index];
        m_figures[index]->setValue(figure.value);
        m_figures[index]->setSource(figure.source);
        PlainText::setToolTip(m_figures[index], figure.toolTip);
    }
    // The basis goes away once the column is done, and hiding the label frees its height, which an
    // empty text alone would not do.
    m_basis->setText(metrics.basis.value_or(QString()));
    m_basis->setVisible(metrics.basis.has_value());
}

// Adds up the parts by hand so that those whose height depends on their width are measured at the
// column's real width. The stack's spacing is 0 and is not counted here; a different spacing would
// have to be added to the sum.
QSize ArenaColumnView::minimumSizeHint() const {
    const QLayout* stack = layout();
    const QMargins margins = stack->contentsMargins();
    // The row gives a column the width it fixed, perhaps not yet applied: measure at that width, so
    // the least height does not lag one layout behind.
    const int outer = minimumWidth() == maximumWidth() ? minimumWidth() : width();
    // A column fixed at 400 px with margins of 2 measures its parts at 396, and the height starts
    // from 4.
    const int inner = outer - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    for (int index = 0; index < stack->count(); ++index) {
        const QWidget* part = stack->itemAt(index)->widget();
        // isHidden is true only for a part hidden explicitly, such as the actions row before the
        // answer is done. Testing isVisible instead would drop every part while the window is not
        // yet shown.
        if (part == nullptr || part->isHidden()) {
            continue;
        }
        if (part == m_scroll) {
            height += answerMinimumHeight;
        } else {
            height += part->hasHeightForWidth() ? part->heightForWidth(inner) : part->sizeHint().height();
        }
    }
    return QSize(QWidget::minimumSizeHint().width(), height);
}

// The animation's setter. The value is kept as given, and paintEvent limits it to the range 0 to
// 1.
void ArenaColumnView::setEmphasis(qreal emphasis) {
    m_emphasis = emphasis;
    update();
}

void ArenaColumnView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QRectF bounds = QRectF(rect());
    QPainterPath fill;
    fill.addRoundedRect(bounds, radius, radius);
    painter.fillPath(fill, tokens.color(ColorRole::surface));
    // From the plain outline to the preferred one as `emphasis` goes from 0 to 1.
    const QColor border = tokens.color(ColorRole::border);
    const QColor accent = tokens.color(ColorRole::accent);
    // Limited here because QColor::fromRgbF expects components from 0 to 1, and a value beyond the
    // ends could push the mix outside that range.
    const qreal t = std::clamp(m_emphasis, 0.0, 1.0);
    const QColor stroke = QColor::fromRgbF(float(border.redF() + (accent.redF() - border.redF()) * t),
                                           float(border.greenF() + (accent.greenF() - border.greenF()) * t),
                                           float(border.blueF() + (accent.blueF() - border.blueF()) * t),
                                           float(border.alphaF() + (accent.alphaF() - border.alphaF()) * t));
    // The pen is centred on its path, so the rectangle is moved in by half its width to keep the
    // whole stroke inside the widget. With t = 1 the width is 1.5, the inset 0.75 and the radius
    // 13.25; with t = 0 they are 1, 0.5 and 13.5.
    const qreal width = 1 + 0.5 * t;
    const QRectF inside = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    // Reducing the radius by the same half width makes the stroke's outer edge follow the corners
    // of the fill.
    painter.drawRoundedRect(inside, radius - width / 2, radius - width / 2);
}

} // namespace parlane
