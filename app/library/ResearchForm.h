#pragma once
// The form that starts a research run, inside its card: the title and what a run does, the question
// editor (growing from 70 to 180 px, its placeholder shown only while the text is empty), the model
// picker, the depth, the counter of trimmed characters, the launch button (also Ctrl+Return) and the
// message under them (too short, too long, or the chosen depth's estimate). The form holds no state of
// its own beyond its widgets: the screen pushes the view model's values in and forwards the edits.
// Main thread only.
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace parlane {

class FigureLabel;
class SegmentedControl;
class TokenLabel;

class ResearchForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int editorMinimumHeight = 70;
    static constexpr int editorMaximumHeight = 180;
    static constexpr qsizetype minimumCharacters = 5;
    static constexpr qsizetype maximumCharacters = 5000;

    // One entry of the model picker.
    struct ModelOption {
        QString id;
        QString label;
        bool operator==(const ModelOption&) const = default;
    };

    // The message under the controls for a trimmed count and a depth (its raw value), and whether it
    // is shown as a danger.
    struct Message {
        QString text;
        bool danger = false;
        bool operator==(const Message&) const = default;
    };
    static Message message(qsizetype trimmedCount, const QString& depth);
    // "≈ 5 requêtes · 7 pages · 2 à 4 min" for a depth's raw value.
    static QString estimate(const QString& depth);
    // The depths offered: raw value and label, in order.
    static const QList<ModelOption>& depths();
    // "12 / 5000".
    static QString counterText(qsizetype trimmedCount);
    // The number of characters of `question` once trimmed of white space and line breaks.
    static qsizetype trimmedCount(const QString& question);

    explicit ResearchForm(QWidget* parent = nullptr);

    // Shows the view model's values; a text equal to the editor's leaves the editor alone.
    void setQuestion(const QString& question);
    void setModelOptions(const QList<ModelOption>& options);
    void setModelId(const QString& modelId);
    void setDepth(const QString& depth);
    void setCanStart(bool canStart);
    // While a run is followed the controls row is disabled.
    void setRunning(bool running);

    // The parts, for tests.
    QPlainTextEdit* editor() const { return m_editor; }
    QComboBox* modelPicker() const { return m_model; }
    SegmentedControl* depthPicker() const { return m_depth; }
    FigureLabel* counter() const { return m_counter; }
    QPushButton* startButton() const { return m_start; }
    TokenLabel* messageLabel() const { return m_message; }
    QWidget* controls() const { return m_controls; }

signals:
    void questionEdited(const QString& question);
    void modelChosen(const QString& modelId);
    void depthChosen(const QString& depth);
    void startRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditor();
    QWidget* buildControls();
    void updateCount();
    void fitEditor();
    void applyIcon();

    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_controls = nullptr;
    QComboBox* m_model = nullptr;
    SegmentedControl* m_depth = nullptr;
    FigureLabel* m_counter = nullptr;
    QPushButton* m_start = nullptr;
    TokenLabel* m_message = nullptr;
    QList<ModelOption> m_options;
    bool m_canStart = false;
    bool m_pushing = false;
};

} // namespace parlane
