/*
 * Builds a dialog with one text field per prompt variable and a preview of the prompt with the
 * typed values put in. Typing stores the field's whole text in m_values, fills the preview again
 * from the prompt's body and, one event-loop turn later, fits the sheet's height. Inserting
 * computes the same filled text, hands it to the callback and accepts the dialog. The fields set
 * their own height from their wrapped lines, so the sheet follows them and has to measure after
 * they have changed.
 */
#include "chat/PromptFillSheet.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/SectionCaption.h"
#include "design/TokenLabel.h"
#include "text/PromptTemplate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

// A text field that grows with its text from one line to `maximumLines`, then scrolls.
class GrowingField : public QPlainTextEdit {
public:
    GrowingField(int maximumLines, QWidget* parent)
        : QPlainTextEdit(parent)
        , m_maximumLines(maximumLines) {
        // Tab moves on to the next field, so a tab character cannot be typed here.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Wrapping changes the document's size just as typed line breaks do, so the height follows
        // both.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    // Counts the lines, clamps them and adds the margins. With 16 px lines, a document margin of 4
    // and a frame of 1, three lines give 48 + 8 + 2 + 4 = 62 px. Six lines with a maximum of 4 are
    // sized as four, and the rest scrolls.
    void fitHeight() {
        // Visual lines, wrapped ones included.
        int lines = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            // A block that has not been laid out yet reports no lines; it still counts as one.
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        }
        lines = std::clamp(lines, 1, m_maximumLines);
        const int lineHeight = fontMetrics().lineSpacing();
        const int frame = int(std::ceil(2 * document()->documentMargin())) + 2 * frameWidth();
        const int height = lines * lineHeight + frame + 4;
        // Setting the height causes a resize event, which comes back here; the comparison ends
        // that round once the height is right.
        if (height != this->height()) {
            setFixedHeight(height);
        }
    }

    int m_maximumLines;
};

// The preview's rounded panel on `surface2`, outlined in `border`.
class PreviewPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        QPainterPath shape;
        // The 1 px pen is centred on the path, so half a pixel of inset keeps the outline whole
        // inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, tokens.color(ColorRole::surface2));
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.drawPath(shape);
    }
};

} // namespace

// m_variables is read from m_prompt, not from `prompt`, which has been moved from by then. This
// relies on m_prompt being declared before m_variables in the class.
PromptFillSheet::PromptFillSheet(Prompt prompt, Insert insert, QWidget* parent)
    : QDialog(parent)
    , m_prompt(std::move(prompt))
    , m_insert(std::move(insert))
    , m_variables(PromptTemplate::variables(m_prompt.body)) {
    setObjectName(QStringLiteral("prompt-fill-sheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_prompt.title);
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* title = new TokenLabel(ColorRole::text, DesignTokens::uiFont(16, QFont::DemiBold), this);
    title->setPlainText(m_prompt.title);
    title->setWordWrap(true);
    column->addWidget(title);

    // The order of this loop is the order of m_fields, whose first entry takes the focus when the
    // sheet is shown.
    for (const QString& name : std::as_const(m_variables)) {
        column->addWidget(buildField(name));
    }

    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(4);
    previewColumn->addWidget(new SectionCaption(QStringLiteral("Aperçu"), this));
    auto* panel = new PreviewPanel(this);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("prompt-preview-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The label takes the viewport's width, so long lines wrap instead of running out of sight
    // with the horizontal bar off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the label fills its background, so that the panel's own colour
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    m_preview = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(12), scroll);
    m_preview->setObjectName(QStringLiteral("prompt-preview"));
    m_preview->setWordWrap(true);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setSelectable(true);
    m_preview->setAutoFillBackground(false);
    scroll->setWidget(m_preview);
    scroll->setMaximumHeight(previewMaximumHeight);
    panelLayout->addWidget(scroll);
    previewColumn->addWidget(panel);
    column->addLayout(previewColumn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("prompt-fill-cancel"));
    // A push button in a dialog is auto-default unless told otherwise and would become the default
    // while focused; Return would then cancel.
    cancel->setAutoDefault(false);
    FormControls::styleSecondaryButton(cancel, 30);
    auto* insertButton = new QPushButton(QStringLiteral("Insérer"), this);
    insertButton->setObjectName(QStringLiteral("prompt-fill-insert"));
    insertButton->setDefault(true);
    FormControls::stylePrimaryButton(insertButton, 30);
    buttons->addWidget(cancel);
    buttons->addWidget(insertButton);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(insertButton, &QPushButton::clicked, this, &PromptFillSheet::insertAndClose);
    // Shows the prompt before anything is typed, with m_values still empty. It needs m_preview to
    // exist already.
    refreshPreview();
}

QWidget* PromptFillSheet::buildField(const QString& name) {
    auto* row = new QWidget(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(11.5, QFont::Medium), row);
    label->setPlainText(name);
    auto* field = new GrowingField(maximumFieldLines, row);
    field->setObjectName(QStringLiteral("prompt-variable"));
    field->setPlaceholderText(name);
    field->setAccessibleName(name);
    field->setFont(DesignTokens::uiFont(13));
    label->setBuddy(field);
    // Sends the field's key presses through eventFilter() first, which is how Ctrl+Return is
    // caught before the field handles it.
    field->installEventFilter(this);
    // A name enters m_values at the first change of its field and stays there: typing a letter and
    // deleting it leaves the name with an empty text.
    connect(field, &QPlainTextEdit::textChanged, this, [this, field, name] {
        m_values.insert(name, field->toPlainText());
        refreshPreview();
        // Once the field has grown or shrunk to its lines.
        QTimer::singleShot(0, this, &PromptFillSheet::fitHeight);
    });
    layout->addWidget(label);
    layout->addWidget(field);
    m_fields.append(field);
    return row;
}

// Starts from the untouched body each time, so a later value replaces an earlier one instead of
// building on an already filled text. The preview and the insertion share it and cannot differ.
QString PromptFillSheet::filledText() const {
    return PromptTemplate::fill(m_prompt.body, m_values);
}

void PromptFillSheet::refreshPreview() {
    m_preview->setPlainText(filledText());
}

// The callback runs while the sheet is still open; accept() comes after it. An empty std::function
// would throw when called, hence the test.
void PromptFillSheet::insertAndClose() {
    const QString text = filledText();
    if (m_insert) {
        m_insert(text);
    }
    accept();
}

bool PromptFillSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Ctrl is tested, so Ctrl+Shift+Return inserts too. Key_Enter is the keypad's key.
        if (returnKey && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Ctrl+Return inserts; a plain Return stays a new line in the field.
            insertAndClose();
            // Returning true keeps the key from the field, which would otherwise handle it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PromptFillSheet::fitHeight() {
    // The sheet is as tall as its content at its fixed width; word-wrapped texts would otherwise
    // size it for a narrower width, and the preview would take the surplus.
    QLayout* column = layout();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(sheetWidth)
                                                   : column->totalSizeHint().height();
    // Fixes the minimum and the maximum together. Each call therefore has to set a new value, or
    // the sheet could neither grow nor shrink with its fields.
    setFixedHeight(height);
}

void PromptFillSheet::showEvent(QShowEvent* event) {
    // Fitted before the dialog is shown, so that it does not appear at one height and then jump to
    // another.
    fitHeight();
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; those leave the focus where it was.
    if (!event->spontaneous() && !m_fields.isEmpty()) {
        QPlainTextEdit* first = m_fields.first();
        // Waits until the showing is over before moving the focus. With the field as context, the
        // call is dropped if the field is destroyed first.
        QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
    }
}

} // namespace parlane
