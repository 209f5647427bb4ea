#pragma once
// The images screen's generation form, inside its card: the spending-limit banner while a refusal is
// kept, the description (3 to 8 lines, growing with its text), the size and quality pickers, the
// length counter past the limit and the generate button (Ctrl+Return); below them, while generating,
// the line counting the seconds (a clock timer that exists only while generating), else the last
// image made. Main thread only.
#include "models/ClockTimer.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class AttachmentImage;
class Banner;
class ImagesViewModel;
class SegmentedControl;

class ImagesForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumLines = 3;
    static constexpr int maximumLines = 8;

    explicit ImagesForm(ImagesViewModel& images, QWidget* parent = nullptr);

    QPlainTextEdit* promptField() const { return m_prompt; }
    QComboBox* sizePicker() const { return m_size; }
    SegmentedControl* qualityPicker() const { return m_quality; }
    QLabel* counter() const { return m_counter; }
    QPushButton* generateButton() const { return m_generate; }
    QWidget* progressLine() const { return m_progress; }
    QLabel* progressText() const { return m_progressText; }
    Banner* banner() const { return m_banner; }
    QWidget* lastImageCard() const { return m_last; }
    // Whether the seconds are being counted (a timer is pending).
    bool isTicking() const { return m_tick.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateForm();
    void updateGenerating();
    void updateBanner();
    void updateLastImage();
    void fitPromptHeight();
    void tick();

    ImagesViewModel& m_images;
    QVBoxLayout* m_column;
    Banner* m_banner = nullptr;
    QPlainTextEdit* m_prompt;
    QComboBox* m_size;
    SegmentedControl* m_quality;
    QLabel* m_counter;
    QPushButton* m_generate;
    QWidget* m_progress;
    QLabel* m_progressText;
    QWidget* m_last;
    AttachmentImage* m_lastImage = nullptr;
    ClockTimer m_tick;
};

} // namespace parlane
