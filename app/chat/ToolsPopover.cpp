/*
 * Builds its controls once, then shows whatever the chat's settings and the catalog's tool list
 * hold. A click copies the settings, changes one field and hands the copy to the chat; refresh()
 * then sets the controls from the stored state. Rows are rebuilt only when the catalog's list
 * differs from m_shownTools, and m_boxes stays in step with that list by position. The chat is
 * held weakly and checked before use, while the catalog is a plain reference that must still exist
 * whenever refresh() runs.
 */
#include "chat/ToolsPopover.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommand.h"
#include "chat/ToolSelection.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/SwitchButton.h"
#include "design/TextButton.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

// A symbol drawn in a token colour, centred in a fixed frame.
class ToolsPopoverSymbolView : public QWidget {
public:
    ToolsPopoverSymbolView(QString symbol, ColorRole role, QSize frame, int size, QWidget* parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_role(role)
        , m_size(size) {
        setFixedSize(frame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The square is centred whatever the frame: a 12 px symbol in an 18 px frame starts 3 px
        // in.
        const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
        IconTable::paint(painter, box, m_symbol, DesignTokens::shared().color(m_role));
    }

private:
    QString m_symbol;
    ColorRole m_role;
    int m_size;
};

// A row whose whole rectangle clicks its checkbox.
class ToolRow : public QWidget {
public:
    ToolRow(QCheckBox* box, QWidget* parent)
        : QWidget(parent)
        , m_box(box) {}

protected:
    // A click on the box itself is handled by the box, so it is not toggled twice. Releasing
    // outside the row does nothing, as with a button.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_box->isEnabled() &&
            rect().contains(event->position().toPoint())) {
            m_box->click();
        }
    }

private:
    QCheckBox* m_box;
};

QFont toolsPopoverNoteFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

} // namespace

ToolsPopover::ToolsPopover(ChatViewModel& chat, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("tools-popover"));
    // Less the 14 px margins, 272 px are left for the content; with the width fixed, only the
    // height varies.
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    m_master = new SwitchButton(QStringLiteral("Outils"), this);
    m_master->setObjectName(QStringLiteral("tools-master"));
    m_master->setCheckable(true);
    // clicked comes from a user's action or click(), not from the setChecked() in refresh(), so
    // showing the state never writes it back.
    connect(m_master, &QAbstractButton::clicked, this, [this](bool on) {
        if (!m_chat) {
            return;
        }
        TurnSettings settings = m_chat->settings();
        settings.toolsEnabled = on;
        m_chat->setSettings(settings);
    });
    column->addWidget(m_master, 0, Qt::AlignLeft);

    m_warningRow = new QWidget(this);
    auto* warningLayout = new QHBoxLayout(m_warningRow);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    warningLayout->setSpacing(5);
    warningLayout->addWidget(new ToolsPopoverSymbolView(QStringLiteral("exclamationmark.circle"),
                                                        ColorRole::warn, QSize(14, 14), 12, m_warningRow),
                             0, Qt::AlignTop);
    m_warning = new TokenLabel(ColorRole::warn, toolsPopoverNoteFont(), m_warningRow);
    m_warning->setObjectName(QStringLiteral("tools-model-warning"));
    m_warning->setWordWrap(true);
    warningLayout->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);

    column->addWidget(new Hairline(this));

    // The rows have a host of their own so that rebuildRows() can empty its layout without
    // touching the other controls.
    m_rowsHost = new QWidget(this);
    auto* rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    column->addWidget(m_rowsHost);

    m_empty = new TokenLabel(ColorRole::muted, toolsPopoverNoteFont(), this);
    m_empty->setPlainText(QStringLiteral("Le serveur n'expose aucun outil."));
    column->addWidget(m_empty);

    m_allowAll =
        new TextButton(QStringLiteral("Tout autoriser"), toolsPopoverNoteFont(), ColorRole::accent, this);
    m_allowAll->setObjectName(QStringLiteral("tools-allow-all"));
    connect(m_allowAll, &QAbstractButton::clicked, this, [this] {
        if (!m_chat) {
            return;
        }
        TurnSettings settings = m_chat->settings();
        // An empty optional means that no subset is chosen, which differs from a selection holding
        // no names.
        settings.toolNames.reset();
        m_chat->setSettings(settings);
    });
    column->addWidget(m_allowAll, 0, Qt::AlignLeft);

    m_presetNote = new TokenLabel(ColorRole::muted, toolsPopoverNoteFont(), this);
    m_presetNote->setPlainText(QStringLiteral("Un profil est actif : il fixe les outils."));
    m_presetNote->setWordWrap(true);
    column->addWidget(m_presetNote);

    connect(&chat, &ChatViewModel::settingsChanged, this, &ToolsPopover::refresh);
    connect(&catalog, &CatalogStore::settingsChanged, this, &ToolsPopover::refresh);
    connect(&catalog, &CatalogStore::catalogChanged, this, &ToolsPopover::refresh);
    // The signals report later changes only; this first call fills the rows and sets the initial
    // visibility.
    refresh();
}

QString ToolsPopover::modelWarning(const ChatViewModel& chat, const CatalogStore& catalog) {
    const TurnSettings& settings = chat.settings();
    if (settings.routingMode != RoutingMode::manual) {
        return QString();
    }
    const std::optional<AIModel> model = catalog.model(settings.modelId);
    // A model the catalog doesn't know gives no warning either: nothing shows that it lacks tools.
    if (!model || model->supports(QStringLiteral("tools"))) {
        return QString();
    }
    return model->shortName() +
           QStringLiteral(" n'appelle pas d'outils : ils seront ignorés pour ce modèle.");
}

QString ToolsPopover::technicalLine(const ToolInfo& tool) {
    return tool.permission == QStringLiteral("ask") ? tool.name + QStringLiteral(" · demande ton accord")
                                                    : tool.name;
}

void ToolsPopover::rebuildRows() {
    // Rows only change with the server's list, never from a click on one of them.
    QLayout* rows = m_rowsHost->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The rebuild can run inside a click on one of these boxes, through writeTool() and
            // refresh(), so the row is deleted later: deleting it at once would destroy the sender
            // during its own signal. Hiding it keeps the old row off screen until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_boxes.clear();
    for (const ToolInfo& tool : std::as_const(m_shownTools)) {
        // Made without a parent because the row's constructor needs the box first; setParent()
        // below then makes the row its owner.
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("tool-") + tool.name);
        box->setAccessibleName(toolLabel(tool.name));
        auto* row = new ToolRow(box, m_rowsHost);
        box->setParent(row);
        PlainText::setToolTip(row, tool.description.value_or(tool.name));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(box, 0, Qt::AlignVCenter);
        layout->addWidget(
            new ToolsPopoverSymbolView(toolSymbol(tool.name), ColorRole::text2, QSize(18, 18), 12, row), 0,
            Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* label = new TokenLabel(ColorRole::text, DesignTokens::uiFont(13), row);
        label->setPlainText(toolLabel(tool.name));
        auto* technical = new TokenLabel(ColorRole::muted, DesignTokens::codeFont(10), row);
        technical->setPlainText(technicalLine(tool));
        texts->addWidget(label);
        texts->addWidget(technical);
        layout->addLayout(texts, 1);
        // The name is captured by value, so the click does not depend on m_shownTools or on the
        // row's position.
        connect(box, &QAbstractButton::clicked, this,
                [this, name = tool.name](bool on) { writeTool(name, on); });
        rows->addWidget(row);
        m_boxes.append(box);
    }
}

// The box has already flipped when this runs, so the closing refresh() is what puts the tick back
// when the settings did not change.
void ToolsPopover::writeTool(const QString& name, bool allowed) {
    if (!m_chat) {
        return;
    }
    // Names are read from the catalog at the time of the click, not from m_shownTools.
    QStringList listed;
    for (const ToolInfo& tool : m_catalog.settings().tools) {
        listed.append(tool.name);
    }
    TurnSettings settings = m_chat->settings();
    settings.toolNames = ToolSelection::with(settings.toolNames, name, allowed, listed);
    m_chat->setSettings(settings);
    // A write the selection refused (a name no longer listed) leaves the settings as they were.
    refresh();
}

void ToolsPopover::refresh() {
    if (!m_chat) {
        return;
    }
    if (m_catalog.settings().tools != m_shownTools) {
        // Stored before rebuildRows(), which reads it; the loop below needs boxes and tools in the
        // same number and order.
        m_shownTools = m_catalog.settings().tools;
        rebuildRows();
    }
    const TurnSettings& settings = m_chat->settings();
    m_master->setChecked(settings.toolsEnabled);
    const QString warning = modelWarning(*m_chat, m_catalog);
    m_warning->setPlainText(warning);
    setShown(m_warningRow, !warning.isEmpty());
    for (qsizetype at = 0; at < m_boxes.size(); ++at) {
        m_boxes[at]->setChecked(ToolSelection::allows(settings.toolNames, m_shownTools[at].name));
        // The tick stays visible while the master switch is off.
        m_boxes[at]->setEnabled(settings.toolsEnabled);
    }
    setShown(m_empty, m_shownTools.isEmpty());
    // This tests whether a selection exists, not its size: one that allows no tool at all still
    // shows the button.
    setShown(m_allowAll, settings.toolNames.has_value());
    setShown(m_presetNote, settings.presetId.has_value());
    // Comes last, once visibility is settled, because hidden parts take no room in the layout.
    adjustSize();
}

} // namespace parlane
