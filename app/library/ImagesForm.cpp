/*
 * Builds the image generation form and keeps it in step with ImagesViewModel, which holds the
 * state. Edits in the widgets go to the view model through its setters, and its change signals
 * come back through the update methods, which write to a field only where it differs. While an
 * image is being generated the inputs are disabled, the last picture is hidden, and a timer that
 * re-arms itself counts the seconds.
 */
#include "library/ImagesForm.h"

#include "chat/AttachmentImage.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/SegmentedControl.h"
#include "design/TokenPalette.h"
#include "library/ImagesViewModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

// As high as the size menu beside it.
constexpr int kImagesFormGenerateHeight = 32;

} // namespace

ImagesForm::ImagesForm(ImagesViewModel& images, QWidget* parent)
    : QWidget(parent)
    , m_images(images)
    , m_column(new QVBoxLayout(this))
    , m_tick(images.services().clock) {
    setObjectName(QStringLiteral("images-form"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    m_prompt = new QPlainTextEdit(this);
    m_prompt->setObjectName(QStringLiteral("images-prompt"));
    m_prompt->setPlaceholderText(
        QStringLiteral("Décris l'image\u00A0: sujet, style, composition, éclairage…"));
    m_prompt->setAccessibleName(QStringLiteral("Description de l'image"));
    m_prompt->setFrameShape(QFrame::NoFrame);
    m_prompt->setTabChangesFocus(true);
    // The key presses then reach eventFilter() before the text field handles them.
    m_prompt->installEventFilter(this);
    m_prompt->document()->setDocumentMargin(10);
    TokenPalette::followStyleSheet(m_prompt, [] {
        return QStringLiteral("QPlainTextEdit { background: %1; border-radius: 8px; }")
            .arg(DesignTokens::shared().color(ColorRole::surface2).name(QColor::HexArgb));
    });
    m_column->addWidget(m_prompt);

    // One row when the column has room; in a narrow column the row wraps, the counter and the button
    // keeping to the right edge.
    auto* controlsRow = new QWidget(this);
    auto* controls = new FlowLayout(12, controlsRow);
    m_size = new QComboBox(controlsRow);
    m_size->setObjectName(QStringLiteral("images-size"));
    m_size->setAccessibleName(QStringLiteral("Taille"));
    m_size->setMaximumWidth(260);
    // The option's value is stored as item data, which is what updateForm() searches and what the
    // change handler passes on. Filling the menu selects its first entry, so the handler is
    // connected further down, after this loop; connected earlier, it would overwrite the view
    // model's size.
    for (const ImagesViewModel::Option& option : ImagesViewModel::sizeOptions()) {
        m_size->addItem(option.label, option.value);
    }
    controls->addWidget(m_size);
    m_quality = new SegmentedControl(QStringLiteral("Qualité"), controlsRow);
    m_quality->setObjectName(QStringLiteral("images-quality"));
    m_quality->setMaximumWidth(300);
    for (const ImagesViewModel::Option& option : ImagesViewModel::qualityOptions()) {
        m_quality->addSegment(option.value, option.label);
    }
    controls->addWidget(m_quality);
    controls->addStretch();
    m_counter = new QLabel(controlsRow);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setObjectName(QStringLiteral("images-counter"));
    m_counter->setFont(DesignTokens::font(FontRole::label));
    // Danger colour throughout, because updateForm() shows the counter only above the limit.
    TokenPalette::tint(m_counter, QPalette::WindowText, ColorRole::danger);
    controls->addWidget(m_counter);
    m_generate = new QPushButton(controlsRow);
    m_generate->setObjectName(QStringLiteral("images-generate"));
    m_generate->setDefault(true);
    // The screen's primary action, filled like every other; the style gives its symbol the label's
    // colour in either appearance.
    FormControls::stylePrimaryButton(m_generate, kImagesFormGenerateHeight);
    m_generate->setIcon(IconTable::pixmap(QStringLiteral("wand.and.stars"), 16,
                                          DesignTokens::shared().color(ColorRole::bg), devicePixelRatioF()));
    controls->addWidget(m_generate);
    m_column->addWidget(controlsRow);

    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("images-progress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(10);
    progressRow->addWidget(new ActivityIndicator(14, m_progress));
    m_progressText = new QLabel(m_progress);
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setFont(DesignTokens::font(FontRole::callout));
    m_progressText->setForegroundRole(QPalette::PlaceholderText);
    progressRow->addWidget(m_progressText, 1);
    m_column->addWidget(m_progress);

    m_last = new QWidget(this);
    m_last->setObjectName(QStringLiteral("images-last"));
    // The caption beside the picture, or under it in a narrow column.
    auto* lastRow = new FlowLayout(12, m_last);
    m_lastImage = new AttachmentImage(&m_images.services().files, QString(),
                                      QStringLiteral("Dernière image générée"), 320, m_last);
    lastRow->addWidget(m_lastImage);
    auto* captionBox = new QWidget(m_last);
    auto* sparkles = new QLabel(captionBox);
    TokenPalette::symbol(sparkles, QStringLiteral("sparkles"), 12, ColorRole::text2);
    auto* caption = new QHBoxLayout(captionBox);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setSpacing(4);
    caption->addWidget(sparkles, 0, Qt::AlignVCenter);
    auto* lastLabel = new QLabel(QStringLiteral("Dernière image générée"), captionBox);
    lastLabel->setFont(DesignTokens::font(FontRole::label));
    lastLabel->setForegroundRole(QPalette::PlaceholderText);
    caption->addWidget(lastLabel);
    lastRow->addWidget(captionBox);
    m_column->addWidget(m_last);

    // Return and the keypad's Enter are different keys in Qt, so each needs its own shortcut. The
    // context lets them work from any control in this form, while leaving the rest of the window
    // alone.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, &m_images, &ImagesViewModel::startGeneration);
    auto* enterShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    enterShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enterShortcut, &QShortcut::activated, &m_images, &ImagesViewModel::startGeneration);
    connect(m_generate, &QPushButton::clicked, &m_images, &ImagesViewModel::startGeneration);
    // The height follows every change of text, whether typed or set by updateForm().
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] {
        m_images.setPrompt(m_prompt->toPlainText());
        fitPromptHeight();
    });
    connect(m_size, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_images.setSize(m_size->itemData(index).toString()); });
    connect(m_quality, &SegmentedControl::currentIndexChanged, this,
            [this] { m_images.setQuality(m_quality->currentKey()); });
    connect(m_lastImage, &QAbstractButton::clicked, &m_images, &ImagesViewModel::previewLast);
    connect(&m_images, &ImagesViewModel::formChanged, this, &ImagesForm::updateForm);
    connect(&m_images, &ImagesViewModel::generatingChanged, this, &ImagesForm::updateGenerating);
    connect(&m_images, &ImagesViewModel::budgetErrorChanged, this, &ImagesForm::updateBanner);
    connect(&m_images, &ImagesViewModel::lastIdChanged, this, &ImagesForm::updateLastImage);
    // Replacing the whole text leaves the cursor at the start; moving it to the end lets the user
    // carry on after the existing description.
    connect(&m_images, &ImagesViewModel::promptFocusRequested, this, [this] {
        m_prompt->setFocus(Qt::OtherFocusReason);
        m_prompt->moveCursor(QTextCursor::End);
    });
    // The signals report later changes only, so the widgets are filled once from the current state
    // here.
    updateForm();
    updateGenerating();
    updateLastImage();
    fitPromptHeight();
}

bool ImagesForm::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Return generates from the field itself (the shortcut needs an active window); it never
    // inserts a line break.
    if (watched == m_prompt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            m_images.startGeneration();
            // Returning true keeps the key from the text field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The document of a QPlainTextEdit reports its height in lines, not pixels, so the value can be
// limited as a line count and then multiplied by the line spacing. Four lines, when within the
// limits, at a spacing of 17 pixels and with the margin of 10 give 68 + 20 + 4 = 92 pixels.
void ImagesForm::fitPromptHeight() {
    const QFontMetrics metrics(m_prompt->font());
    const qreal margin = m_prompt->document()->documentMargin();
    const int lines =
        std::clamp(int(std::ceil(m_prompt->document()->size().height())), minimumLines, maximumLines);
    m_prompt->setFixedHeight(int(lines * metrics.lineSpacing() + 2 * margin) + 4);
}

void ImagesForm::updateForm() {
    // setPlainText() resets the cursor and the undo history, so it must not run for text that the
    // user has just typed here. The comparison also ends the round trip from field to view model
    // and back.
    if (m_prompt->toPlainText() != m_images.prompt()) {
        m_prompt->setPlainText(m_images.prompt());
    }
    const int sizeIndex = m_size->findData(m_images.size());
    // findData() gives -1 for a size that the menu does not offer; the current choice then stays
    // as it is.
    if (sizeIndex >= 0 && sizeIndex != m_size->currentIndex()) {
        m_size->setCurrentIndex(sizeIndex);
    }
    if (m_quality->currentKey() != m_images.quality()) {
        m_quality->setCurrentKey(m_images.quality());
    }
    const qsizetype length = m_images.promptLength();
    // A prompt of exactly the permitted length shows no counter. The figure in the text below is
    // written out by hand, so a change of promptLimit has to be made there as well.
    m_counter->setVisible(length > ImagesViewModel::promptLimit);
    m_counter->setText(QString::number(length) + QStringLiteral(" / 4000"));
    m_generate->setEnabled(m_images.canGenerate());
}

void ImagesForm::updateGenerating() {
    const bool generating = m_images.generating();
    m_generate->setText(generating ? QStringLiteral("Génération…") : QStringLiteral("Générer"));
    for (QWidget* control :
         {static_cast<QWidget*>(m_prompt), static_cast<QWidget*>(m_size), static_cast<QWidget*>(m_quality)}) {
        control->setEnabled(!generating);
    }
    m_progress->setVisible(generating);
    // The first tick() shows the count at once and starts the chain of timers; stopping the timer
    // is what ends that chain, as tick() itself never checks whether generation is still running.
    if (generating) {
        tick();
    } else {
        m_tick.stop();
    }
    // Both depend on the generating state: the last picture's row is hidden or shown again, and
    // the button's enabled state is read afresh.
    updateLastImage();
    updateForm();
}

void ImagesForm::tick() {
    m_progressText->setText(QStringLiteral("Génération en cours… ") +
                            QString::number(m_images.elapsedSeconds()) +
                            QStringLiteral(" s — cela peut prendre une minute ou plus."));
    m_progress->setAccessibleName(m_progressText->text());
    // The next whole second after the start, so the count reads 0, 1, 2… from the click.
    const qint64 elapsedMs = (m_images.services().clock.now() - m_images.startedAt()).count();
    // Measured from the start time rather than from the previous tick, so late ticks do not add
    // up. At 2350 ms elapsed the next wait is 650 ms; at exactly 3000 ms it is a full 1000 ms, so
    // the wait is never zero.
    const qint64 untilNext = 1000 - (elapsedMs % 1000);
    m_tick.start(std::chrono::milliseconds(untilNext), [this] { tick(); });
}

void ImagesForm::updateBanner() {
    // The close button's own click ends here: the old banner goes from the event loop.
    if (m_banner) {
        // Hidden straight away because deleteLater() leaves it alive until control returns to the
        // event loop, and it would otherwise still show beside a new banner.
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    const std::optional<QString>& error = m_images.budgetError();
    if (!error) {
        return;
    }
    const QString text =
        QStringLiteral("Limite de dépenses atteinte\u00A0: l'image n'a pas été générée. ") + *error;
    // Closing the banner clears the error in the view model rather than removing the widget
    // directly; the widget goes when this method runs again and finds no error.
    m_banner = new Banner(
        Banner::Kind::error, text, std::nullopt, {}, [this] { m_images.dismissBudgetError(); }, this);
    m_banner->setObjectName(QStringLiteral("images-budget"));
    // Position 0 puts the banner above the prompt.
    m_column->insertWidget(0, m_banner);
}

void ImagesForm::updateLastImage() {
    const std::optional<QString>& last = m_images.lastId();
    // Without an id the image widget keeps what it had, which is not seen because the row is
    // hidden below.
    if (last) {
        m_lastImage->setAttachment(*last, QStringLiteral("Dernière image générée"));
    }
    // The id is taken over even during generation, so the right picture is already set when the
    // row comes back.
    m_last->setVisible(last && !m_images.generating());
}

} // namespace parlane
