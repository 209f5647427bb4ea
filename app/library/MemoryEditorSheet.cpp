/*
 * Dialog for adding a memory or editing an existing one, depending on whether it was given one.
 * Each text change goes through refresh, which updates the counter, the limit message and the
 * submit button from one length. Submitting locks the sheet as saving and passes the text and
 * category to the owner's callback, which later reports whether the save worked. Success closes
 * the dialog; failure leaves it open with the text intact for another try.
 */
#include "library/MemoryEditorSheet.h"

#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/Hairline.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "library/EditorSheetBar.h"
#include "library/MemoryTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// Labels wrap because the sheet's width is fixed, so a long text can only grow downwards.
QLabel* textLabel(const QString& text, FontRole font, ColorRole color, QWidget* parent) {
    auto* label = new QLabel(parent);
    PlainText::setLabelText(label, text);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(font));
    TokenPalette::tint(label, QPalette::WindowText, color);
    return label;
}

} // namespace

MemoryEditorSheet::MemoryEditorSheet(std::optional<Memory> memory, Submit onSubmit, QWidget* parent)
    : QDialog(parent)
    , m_memory(std::move(memory))
    , m_onSubmit(std::move(onSubmit)) {
    setObjectName(u"memory-editor"_s);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    // Read from m_memory, since the constructor's parameter has already been moved from.
    const bool isNew = !m_memory;
    setWindowTitle(isNew ? u"Ajouter un souvenir"_s : u"Modifier le souvenir"_s);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new QWidget(this);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(20, 20, 20, 12);
    fields->setSpacing(12);
    m_title = textLabel(windowTitle(), FontRole::headline, ColorRole::text, form);
    m_title->setObjectName(u"memory-editor-title"_s);
    fields->addWidget(m_title);
    fields->addWidget(
        textLabel(u"Un fait durable sur toi, tes projets ou ta façon de travailler. Jamais de mot de "
                  u"passe, de clé ni de donnée sensible."_s,
                  FontRole::callout, ColorRole::text2, form));

    m_editor = new QPlainTextEdit(form);
    m_editor->setObjectName(u"memory-editor-text"_s);
    m_editor->setAccessibleName(u"Contenu du souvenir"_s);
    m_editor->setFont(DesignTokens::font(FontRole::body));
    m_editor->setPlaceholderText(
        u"Ex.\u00A0: je préfère des réponses concises, en français, avec des tableaux."_s);
    m_editor->setMinimumHeight(120);
    // Tab moves on to the category picker instead of inserting a tab character, so the form can be
    // filled in from the keyboard.
    m_editor->setTabChangesFocus(true);
    fields->addWidget(m_editor, 1);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* pickerLabel = textLabel(u"Catégorie"_s, FontRole::label, ColorRole::text2, form);
    line->addWidget(pickerLabel);
    m_picker = new QComboBox(form);
    m_picker->setObjectName(u"memory-editor-category"_s);
    m_picker->setAccessibleName(u"Catégorie"_s);
    m_picker->setMaximumWidth(260);
    pickerLabel->setBuddy(m_picker);
    // The current category is passed to pickerEntries and then looked up by its id, not its label.
    // If no entry carried that id, findData would return -1 and the picker would have no
    // selection.
    const QString current = m_memory ? m_memory->category : MemoryTexts::defaultCategory;
    for (const MemoryTexts::Category& entry : MemoryTexts::pickerEntries(current)) {
        m_picker->addItem(entry.label, entry.id);
    }
    m_picker->setCurrentIndex(m_picker->findData(current));
    line->addWidget(m_picker);
    line->addStretch(1);
    QFont figures = DesignTokens::font(FontRole::caption2);
    m_counter = new FigureLabel(figures, ColorRole::text2, form);
    m_counter->setObjectName(u"memory-editor-counter"_s);
    m_counter->setAlignment(Qt::AlignRight);
    line->addWidget(m_counter);
    fields->addLayout(line);
    // Starts empty; refresh sets its text and hides it whenever there is no message.
    m_limit = textLabel(QString(), FontRole::caption2, ColorRole::danger, form);
    m_limit->setObjectName(u"memory-editor-limit"_s);
    fields->addWidget(m_limit);
    column->addWidget(form, 1);

    column->addWidget(new Hairline(this));
    m_bar = new EditorSheetBar(isNew ? u"Ajouter"_s : u"Enregistrer"_s, this);
    m_bar->attachTo(this);
    column->addWidget(m_bar);
    connect(m_bar, &EditorSheetBar::submitRequested, this, &MemoryEditorSheet::submit);

    if (m_memory) {
        // The text as stored, not trimmed.
        m_editor->setPlainText(m_memory->content);
    }
    // Connected after the stored text is filled in, so the direct call to refresh sets the initial
    // state once, for a new memory as well as an existing one.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &MemoryEditorSheet::refresh);
    refresh();
}

QString MemoryEditorSheet::category() const {
    return m_picker->currentData().toString();
}

void MemoryEditorSheet::refresh() {
    // The counter, its colour, the message and the button all derive from this one length, so they
    // cannot disagree.
    const qsizetype length = MemoryTexts::contentLength(m_editor->toPlainText());
    m_counter->setText(MemoryTexts::counterText(length));
    m_counter->setColorRole(length > MemoryTexts::maximumLength ? ColorRole::danger : ColorRole::text2);
    const std::optional<QString> message = MemoryTexts::lengthMessage(length);
    m_limit->setText(message.value_or(QString()));
    m_limit->setVisible(message.has_value());
    m_bar->setCanSubmit(MemoryTexts::isSubmittable(length));
}

void MemoryEditorSheet::setSaving(bool saving) {
    m_saving = saving;
    m_bar->setBusy(saving);
}

// Measures the content that will really be sent, and checks again here rather than relying on the
// button's state. While a save is running, further requests are ignored, so one memory is not
// submitted twice.
void MemoryEditorSheet::submit() {
    const QString content = MemoryTexts::submittedContent(m_editor->toPlainText());
    if (m_saving || !MemoryTexts::isSubmittable(MemoryTexts::contentLength(content))) {
        return;
    }
    // Set before the callback is called, because the answer may arrive during that call; setting
    // it afterwards would leave the sheet stuck as saving.
    setSaving(true);
    // The sheet can be destroyed before the answer comes; the guarded pointer then reads as null
    // and the answer is dropped.
    QPointer<MemoryEditorSheet> self(this);
    m_onSubmit(content, category(), [self](bool saved) {
        if (!self) {
            return;
        }
        // Cleared on both outcomes, so that after a failed save the user can submit again.
        self->setSaving(false);
        if (saved) {
            self->accept();
        }
    });
}

} // namespace parlane
