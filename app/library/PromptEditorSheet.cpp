/*
 * Keeps a PromptDraft in step with the form and sends it on request. Each field writes its change
 * straight into m_draft, and refresh() derives the status line, the banner and the submit state
 * from there, so save() reads the draft and not the widgets. The reply is handled by callbacks
 * that may outlive the sheet: they hold the toast centre directly and the sheet through a guarded
 * pointer. A successful save passes through the host's onSaved before the sheet closes.
 */
#include "library/PromptEditorSheet.h"

#include "api/PromptEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/ToastCenter.h"
#include "library/EditorFormLabels.h"
#include "library/EditorSheetBar.h"
#include "library/EditorText.h"
#include "library/ValidationBanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
// The draft parameter has been moved from by the time the body runs, so everything below reads
// m_draft.
PromptEditorSheet::PromptEditorSheet(PromptDraft draft, Services services, OnSaved onSaved, QWidget* parent)
    : QDialog(parent)
    , m_draft(std::move(draft))
    , m_services(services)
    , m_onSaved(std::move(onSaved)) {
    setObjectName(u"prompt-editor"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    const bool isNew = m_draft.isNew();
    setWindowTitle(isNew ? u"Nouveau prompt"_s : u"Modifier le prompt"_s);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The form scrolls rather than squeezing its fields when the banner needs room.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; setWidget() below gives it to the scroll area once its layout is filled.
    auto* form = new QWidget;
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(20, 16, 20, 12);
    fields->setSpacing(8);

    m_header = EditorFormLabels::section(windowTitle(), form);
    fields->addWidget(m_header);
    m_title = new QLineEdit(m_draft.title, form);
    m_title->setObjectName(u"prompt-title-field"_s);
    FormControls::styleField(m_title);
    fields->addWidget(FormControls::fieldLabel(u"Titre"_s, m_title, form));
    fields->addWidget(m_title);
    m_tags = new QLineEdit(m_draft.tags, form);
    m_tags->setObjectName(u"prompt-tags-field"_s);
    FormControls::styleField(m_tags);
    fields->addWidget(FormControls::fieldLabel(u"Étiquettes (séparées par des virgules)"_s, m_tags, form));
    fields->addWidget(m_tags);
    m_favorite = new QCheckBox(u"Favori"_s, form);
    m_favorite->setChecked(m_draft.favorite);
    fields->addWidget(m_favorite);

    fields->addSpacing(6);
    fields->addWidget(EditorFormLabels::section(u"Texte"_s, form));
    m_body = new QPlainTextEdit(form);
    m_body->setObjectName(u"prompt-body-field"_s);
    m_body->setPlainText(m_draft.body);
    m_body->setAccessibleName(u"Texte du prompt"_s);
    m_body->setFont(DesignTokens::font(FontRole::body));
    // The text field takes the spare height through its stretch of 1. This minimum makes the form
    // scroll when space is short instead of crushing the field.
    m_body->setMinimumHeight(200);
    fields->addWidget(m_body, 1);
    m_status = new QLabel(form);
    m_status->setObjectName(u"prompt-status"_s);
    // Plain format keeps angle brackets literal; the label's default would guess whether the text
    // is markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setFont(DesignTokens::font(FontRole::caption2));
    fields->addWidget(m_status);
    m_banner = new ValidationBanner(form);
    fields->addWidget(m_banner);
    scroller->setWidget(form);
    column->addWidget(scroller, 1);

    column->addWidget(new Hairline(this));
    m_bar = new EditorSheetBar(isNew ? u"Créer"_s : u"Enregistrer"_s, this);
    m_bar->attachTo(this);
    column->addWidget(m_bar);
    connect(m_bar, &EditorSheetBar::submitRequested, this, &PromptEditorSheet::save);

    // The fields were filled before these connections, so setting the initial values does not call
    // refresh() while the banner and the bar are still missing. The explicit refresh() at the end
    // sets the first state instead.
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.title = text;
        refresh();
    });
    connect(m_tags, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.tags = text;
        refresh();
    });
    // The flag is stored without a refresh(), so a toggle leaves the status, the banner and the
    // submit state as they were.
    connect(m_favorite, &QCheckBox::toggled, this, [this](bool on) { m_draft.favorite = on; });
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.body = m_body->toPlainText();
        refresh();
    });
    refresh();
}

// Safe to call at any time after construction, since it recomputes all three displays from the
// draft. It does not touch the busy state, which setBusy() passes to the bar separately.
void PromptEditorSheet::refresh() {
    m_status->setText(m_draft.statusLine());
    m_banner->setMessage(m_draft.validationError());
    m_bar->setCanSubmit(m_draft.canSave());
}

void PromptEditorSheet::setBusy(bool busy) {
    m_busy = busy;
    m_bar->setBusy(busy);
}

// The check is repeated here because save() is public and can be called without the button. The
// busy flag stops a second call from sending the prompt twice while a request is running.
void PromptEditorSheet::save() {
    if (m_busy || !m_draft.canSave()) {
        return;
    }
    setBusy(true);
    const bool isNew = m_draft.isNew();
    // The request works on trimmed copies taken now. The draft keeps the text as typed, and edits
    // made while the request runs do not change what was sent.
    const QString title = EditorText::trimmed(m_draft.title);
    const QString body = EditorText::trimmed(m_draft.body);
    const QStringList tags = m_draft.tagList();
    const bool favorite = m_draft.favorite;
    QPointer<PromptEditorSheet> self(this);
    // Taken out of m_services because that member disappears with the sheet, while the callbacks
    // below may run later.
    ToastCenter* toasts = &m_services.toasts;
    // The toast is shown whether or not the sheet still exists. Only the busy state needs the
    // sheet, and dropping it lets the user try again.
    auto failed = [self, toasts](const APIError& error) {
        toasts->showError(Error{error.message});
        if (self) {
            self->setBusy(false);
        }
    };
    // onSaved is copied into the lambda so the host is still told after the sheet is gone. The
    // sheet stays open and busy until the host calls finish, so a host must call it even when its
    // own reload fails.
    auto succeeded = [self, isNew, onSaved = m_onSaved, toasts] {
        auto finish = [self, isNew, toasts] {
            toasts->show(isNew ? u"Prompt créé"_s : u"Prompt enregistré"_s);
            if (self) {
                // Closing comes before the busy state ends, so the primary button does not become
                // usable again on a sheet that is still open.
                self->accept();
                self->setBusy(false);
            }
        };
        if (onSaved) {
            onSaved(finish);
        } else {
            finish();
        }
    };
    if (isNew) {
        PromptEndpoints::createPrompt(m_services.api, title, body, tags, favorite, &m_services.catalog,
                                      [failed, succeeded](Result<Prompt, APIError> result) {
                                          result.ok() ? succeeded() : failed(result.error());
                                      });
        return;
    }
    // The patch carries all four values whether or not they were changed. Reading promptId below
    // relies on isNew() being false only for a draft that has an id.
    PromptEndpoints::PromptPatch patch;
    patch.title = title;
    patch.body = body;
    patch.tags = tags;
    patch.favorite = favorite;
    PromptEndpoints::updatePrompt(m_services.api, *m_draft.promptId, patch, &m_services.catalog,
                                  [failed, succeeded](Result<void, APIError> result) {
                                      result.ok() ? succeeded() : failed(result.error());
                                  });
}

} // namespace parlane
