/*
 * Builds one memory's card in a single pass: the constructor takes copies of the memory, the busy
 * flag and the callbacks, stacks the header, the text and the actions line in a card frame, and
 * lays a veil on top when the memory is disabled. Buttons and menu entries run the callbacks and
 * leave the memory held here as it was, so a change of status, text or busy flag takes a new row.
 * After construction the row rewrites just its age label, through refreshAge, and the veil's size.
 * Measured text heights live in a cache shared by the rows.
 */
#include "library/MemoryRow.h"

#include "design/ActivityIndicator.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"
#include "design/TokenPalette.h"
#include "library/MemoryTexts.h"
#include "models/Format.h"

#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// A callback left unset makes the click do nothing; calling an empty std::function would throw
// std::bad_function_call.
void call(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

void tint(QLabel* label, ColorRole role) {
    TokenPalette::tint(label, QPalette::WindowText, role);
}

// A symbol and a title side by side, in the header's caption style.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    PlainText::setLabelText(label, text);
    label->setFont(DesignTokens::font(FontRole::caption2));
    tint(label, ColorRole::text2);
    return label;
}

// The title arrives already built under another parent and moves into the box, where it takes
// whatever width the symbol leaves.
QWidget* symbolAndTitle(const QString& symbol, QWidget* title, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* glyph = new QLabel(box);
    TokenPalette::symbol(glyph, symbol, 11, ColorRole::text2);
    glyph->setFixedSize(11, 11);
    row->addWidget(glyph);
    title->setParent(box);
    row->addWidget(title, 1);
    return box;
}

// The memory's whole text, wrapped and selectable. A selectable label lays its text out twice for
// every height it is asked (at the width asked, then back at its own), and its own size hint tries
// several widths: here heights are asked only for a width and kept, across rows, by text, font and
// width (a filter switched back and forth, a row rebuilt for its busy look, measure nothing again),
// and the hints need no layout.
class MemoryTextLabel : public QLabel {
public:
    static constexpr int nominalWidth = 360;
    static constexpr int narrowestWidth = 80;
    static constexpr int keptHeights = 4000;

    using QLabel::QLabel;

    // The key joins width, font and text, the inputs the height is measured from here, so a change
    // in one of them misses the cache and measures afresh. The text comes last, so a bar inside it
    // cannot shift the other parts.
    int heightForWidth(int width) const override {
        const QString key = QString::number(width) + u'|' + font().key() + u'|' + text();
        if (const int* kept = heights().object(key)) {
            return *kept;
        }
        const int height = QLabel::heightForWidth(width);
        // The cache owns the new int and may delete it when a later insert passes the limit of
        // 4,000 entries, hence the value is returned from the local copy and no pointer is kept.
        heights().insert(key, new int(height));
        return height;
    }
    // One line tall on purpose: with word wrap on, the layout asks heightForWidth for the real
    // height once it knows the width.
    QSize sizeHint() const override { return {nominalWidth, lineHeight()}; }
    QSize minimumSizeHint() const override { return {narrowestWidth, lineHeight()}; }

private:
    // Built on first use and shared by the labels of this class; nothing locks it, so it belongs
    // to the GUI thread like the widgets that read it.
    static QCache<QString, int>& heights() {
        static QCache<QString, int> kept(keptHeights);
        return kept;
    }
    int lineHeight() const {
        const QMargins margins = contentsMargins();
        return fontMetrics().lineSpacing() + margins.top() + margins.bottom();
    }
};

// A disabled memory's fade: a veil of the list's background at 0.4 over the whole card, which gives
// the card's own colours at 0.6 over that background, without rendering the row offscreen on every
// paint. It lies above the card and lets the mouse through to what it covers.
class MemoryFade : public QWidget {
public:
    explicit MemoryFade(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background the area outside the rounded shape stays as the card painted
        // it.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor veil = DesignTokens::shared().color(ColorRole::bg);
        // Derived from the constant that opacity() reports: 1.0 - 0.6 gives an alpha of 0.4.
        // Changing disabledOpacity therefore moves the veil and the reported value together.
        veil.setAlphaF(float(1.0 - MemoryRow::disabledOpacity));
        QPainterPath shape;
        // The same radius as the card, so the veil does not tint the corners outside it.
        shape.addRoundedRect(QRectF(rect()), CardFrame::radius, CardFrame::radius);
        painter.fillPath(shape, veil);
    }
};

// The colour and the pixel ratio are fixed in the pixmap when it is drawn. The callers hand this
// over inside TokenPalette::follow rather than setting the icon once.
QIcon memoryRowSymbolIcon(const QString& symbol, ColorRole role, const QWidget* widget) {
    return QIcon(
        IconTable::pixmap(symbol, 14, DesignTokens::shared().color(role), widget->devicePixelRatioF()));
}

} // namespace

MemoryRow::MemoryRow(Memory memory, bool busy, Actions actions, const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_memory(std::move(memory))
    , m_busy(busy)
    , m_actions(std::move(actions)) {
    // The memory and actions parameters have been moved from by now: the code below reads the
    // members.
    setObjectName(u"memory-row"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);
    // The header comes back without a parent; this layout belongs to content, which becomes its
    // parent. The actions line is adopted the same way.
    column->addWidget(buildHeader(now));
    m_content = new MemoryTextLabel(content);
    m_content->setObjectName(u"memory-content"_s);
    m_content->setFont(DesignTokens::font(FontRole::body));
    m_content->setWordWrap(true);
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PlainText::setLabelText(m_content, m_memory.content);
    column->addWidget(m_content);
    column->addWidget(buildActions());
    auto* card = new CardFrame(content, padding, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // An exact match on the status: a memory with an unknown one is drawn at full strength. The
    // veil is raised above the card, and being in no layout it gets its size in resizeEvent.
    if (m_memory.status == u"disabled"_s) {
        m_fade = new MemoryFade(this);
        m_fade->raise();
    }
}

// Read from the veil's presence rather than from the status, so it tells what is really painted.
qreal MemoryRow::opacity() const {
    return m_fade != nullptr ? disabledOpacity : 1.0;
}

// The age label exists only when the memory had a date at construction; otherwise there is nothing
// to do. The text is written only when it differs, which spares a new layout for a row shown again
// within the same minute or day.
void MemoryRow::refreshAge(const QDateTime& now) {
    if (m_age != nullptr && m_memory.updatedAt) {
        const QString age = Format::relative(*m_memory.updatedAt, now);
        if (m_age->text() != age) {
            PlainText::setLabelText(m_age, age);
        }
    }
}

void MemoryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_fade != nullptr) {
        // No layout manages the veil, so without this it would keep its old size when the row is
        // resized.
        m_fade->setGeometry(rect());
    }
}

// Parts the memory has no data for are not created and their members stay null, which refreshAge
// relies on for the age.
QWidget* MemoryRow::buildHeader(const QDateTime& now) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_pill = new StatusPill(MemoryTexts::categoryLabel(m_memory.category),
                            m_memory.status == u"candidate"_s ? ColorRole::warn : ColorRole::accent,
                            std::nullopt, header);
    m_pill->setObjectName(u"memory-category"_s);
    row->addWidget(m_pill);
    const MemoryTexts::Origin origin = MemoryTexts::origin(m_memory.source);
    m_origin = captionLabel(origin.title, header);
    m_origin->setObjectName(u"memory-origin"_s);
    row->addWidget(symbolAndTitle(origin.symbol, m_origin, header));
    // An absent title and an empty one are treated alike: no bubble symbol is left standing alone.
    if (m_memory.sourceTitle && !m_memory.sourceTitle->isEmpty()) {
        auto* title = new ElidedLabel(*m_memory.sourceTitle, 1, header);
        title->setObjectName(u"memory-source-title"_s);
        title->setFont(DesignTokens::font(FontRole::caption2));
        title->setColorRole(ColorRole::text2);
        PlainText::setToolTip(title, u"Conversation source\u00A0: "_s + *m_memory.sourceTitle);
        m_sourceTitle = title;
        QWidget* box = symbolAndTitle(u"bubble.left"_s, title, header);
        // The cap covers symbol, gap and title: 280 - 11 - 4 leaves at most 265 px for the title.
        // A longer one is elided and can be read whole in the tooltip.
        box->setMaximumWidth(280);
        row->addWidget(box);
    }
    if (m_memory.useCount >= 1) {
        m_use = captionLabel(MemoryTexts::useText(m_memory.useCount), header);
        m_use->setObjectName(u"memory-use"_s);
        row->addWidget(m_use);
    }
    row->addStretch(1);
    // The stretch pushes the age to the right edge and may shrink to nothing in a narrow row; this
    // fixed space still keeps the age apart from the labels before it.
    row->addSpacing(8);
    if (m_memory.updatedAt) {
        m_age = captionLabel(Format::relative(*m_memory.updatedAt, now), header);
        m_age->setObjectName(u"memory-age"_s);
        row->addWidget(m_age);
    }
    return header;
}

// The status picks the controls by exact match. A candidate gets its two buttons, an active or
// disabled memory gets the switch, and an unknown status gets neither, leaving edit and delete.
QWidget* MemoryRow::buildActions() {
    m_actionsLine = new QWidget;
    m_actionsLine->setObjectName(u"memory-actions"_s);
    auto* row = new QHBoxLayout(m_actionsLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont font = DesignTokens::font(FontRole::callout);
    const QString& status = m_memory.status;
    if (status == u"candidate"_s) {
        m_approve = new QPushButton(u"Approuver"_s, m_actionsLine);
        m_approve->setObjectName(u"memory-approve"_s);
        // The lambda reads m_approve, so the member is assigned before the lambda is handed over.
        // The reject button follows the same order.
        TokenPalette::follow(m_approve, [this] {
            m_approve->setIcon(memoryRowSymbolIcon(u"checkmark"_s, ColorRole::ok, this));
        });
        TokenPalette::tint(m_approve, QPalette::ButtonText, ColorRole::ok);
        connect(m_approve, &QPushButton::clicked, this, [this] { call(m_actions.onApprove); });
        m_reject = new QPushButton(u"Rejeter"_s, m_actionsLine);
        m_reject->setObjectName(u"memory-reject"_s);
        TokenPalette::follow(
            m_reject, [this] { m_reject->setIcon(memoryRowSymbolIcon(u"xmark"_s, ColorRole::text2, this)); });
        // Rejecting shares the delete callback; that is why a candidate gets no separate delete
        // button further down.
        connect(m_reject, &QPushButton::clicked, this, [this] { call(m_actions.onDelete); });
        for (QPushButton* button : {m_approve, m_reject}) {
            button->setFont(font);
            row->addWidget(button);
        }
    } else if (status == u"active"_s || status == u"disabled"_s) {
        const bool active = status == u"active"_s;
        m_switch = new QCheckBox(active ? u"Actif"_s : u"Désactivé"_s, m_actionsLine);
        m_switch->setObjectName(u"memory-switch"_s);
        m_switch->setFont(font);
        m_switch->setChecked(active);
        // The switch shows the memory's status; a click asks for the change and puts it back.
        connect(m_switch, &QCheckBox::clicked, this, [this, active] {
            // When clicked arrives the box has already flipped: for an active memory it is now
            // unchecked, and this checks it again. setChecked does not emit clicked, so the
            // handler is not entered twice. The box is put back before the callback runs, because
            // the callback may lead to this row being replaced.
            m_switch->setChecked(active);
            call(m_actions.onToggle);
        });
        row->addWidget(m_switch);
    }
    row->addStretch(1);
    if (m_busy) {
        m_spinner = new ActivityIndicator(14, m_actionsLine);
        row->addWidget(m_spinner);
    }
    m_edit = new IconButton(
        u"pencil"_s, u"Modifier ce souvenir"_s, IconButton::Role::none, [this] { call(m_actions.onEdit); },
        m_actionsLine);
    row->addWidget(m_edit);
    if (status != u"candidate"_s) {
        m_delete = new IconButton(
            u"trash"_s, u"Supprimer ce souvenir"_s, IconButton::Role::destructive,
            [this] { call(m_actions.onDelete); }, m_actionsLine);
        row->addWidget(m_delete);
    }
    // The spinner stays lit while everything else waits.
    for (QWidget* control : m_actionsLine->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // This runs once the controls are in place: one added after the loop would stay enabled
        // while busy. When the row is not busy m_spinner is null, so no control is skipped.
        if (control != m_spinner) {
            control->setEnabled(!m_busy);
        }
    }
    return m_actionsLine;
}

QMenu* MemoryRow::makeMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    menu->setObjectName(u"memory-menu"_s);
    // The entries capture copies of the callbacks and of the text, never the row, so they still
    // work when the row has been deleted under an open menu.
    const Actions actions = m_actions;
    const QString& status = m_memory.status;
    if (status == u"candidate"_s) {
        menu->addAction(u"Approuver"_s, [actions] { call(actions.onApprove); });
    } else if (status == u"active"_s) {
        menu->addAction(u"Désactiver"_s, [actions] { call(actions.onToggle); });
    } else if (status == u"disabled"_s) {
        menu->addAction(u"Réactiver"_s, [actions] { call(actions.onToggle); });
    }
    menu->addAction(u"Modifier…"_s, [actions] { call(actions.onEdit); });
    menu->addAction(u"Copier le texte"_s, [content = m_memory.content] {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(content);
    });
    menu->addSeparator();
    menu->addAction(status == u"candidate"_s ? u"Rejeter…"_s : u"Supprimer…"_s,
                    [actions] { call(actions.onDelete); });
    return menu;
}

void MemoryRow::contextMenuEvent(QContextMenuEvent* event) {
    // Held by the window: the screen may rebuild this row while the menu is open.
    QMenu* menu = makeMenu(window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, unlike exec. The menu's parent is the window, so without
    // WA_DeleteOnClose each right click would leave one more menu alive until the window goes.
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace parlane
