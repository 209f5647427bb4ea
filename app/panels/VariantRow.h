#pragma once
// One version of a turn in the branches tab: a button that shows it in the thread. A selection mark
// (filled for the version shown), the model of an answer or "Version n" for a question, its place
// "n/t", a two-line preview of its text and its status line (word and date), and a spinner while the
// switch to it runs. Its background is `accentSoft` for the version shown, `surface2` under the
// pointer. The version shown keeps its tooltip but takes no click; the others are disabled while the
// panel says so. The row only asks: the panel switches.
#include "models/ConversationTree.h"

#include <QAbstractButton>

#include <optional>

namespace parlane {

class ActivityIndicator;
class CatalogStore;
class ElidedLabel;
class ModelChip;
struct ModelIdentity;

class VariantRow : public QAbstractButton {
    Q_OBJECT

public:
    using Option = ConversationTree::VariantGroup::Option;

    static constexpr int sideMargin = 8;
    static constexpr int verticalMargin = 6;
    static constexpr int markSide = 12;
    static constexpr int markTop = 2;
    static constexpr int partSpacing = 8;
    static constexpr int lineSpacing = 3;

    VariantRow(const Option& option, qsizetype position, qsizetype total, bool isUser,
               const CatalogStore& catalog, QWidget* parent = nullptr);

    const Option& option() const { return m_option; }
    qsizetype position() const { return m_position; }
    qsizetype total() const { return m_total; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // Switching is not possible now: every version but the one shown is disabled.
    void setSwitchingDisabled(bool disabled);
    bool isHovering() const { return m_hovering; }
    ModelChip* chip() const { return m_chip; }
    // The preview, null when the version has no text to preview.
    ElidedLabel* preview() const { return m_preview; }
    ActivityIndicator* spinner() const { return m_spinner; }
    // "Version n" when no model chip is shown, else empty.
    QString versionText() const;
    QString positionText() const;
    QString statusLine() const { return m_statusLine; }

    // What a row's height depends on, for lists that measure rows they have not made: the preview
    // shown (empty: none), the model chip's height (0: no chip) and whether the spinner takes room.
    static QString previewText(const Option& option);
    static int chipHeight(const ModelIdentity& identity);
    // `previewWidth` (may be null) keeps the preview's one-line width once measured.
    static int heightFor(const QString& preview, int chipHeight, int width, bool busy,
                         std::optional<qreal>* previewWidth = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static int textLeft();
    static int textWidth(int width, bool busy);
    static int firstLineHeight(int chipHeight);
    static int statusHeight();
    void placeChildren();

    // The height last measured and at which width (layouts ask again and again, and the preview's
    // wrapping is the costly part).
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    QSize m_chipHint;

    Option m_option;
    qsizetype m_position;
    qsizetype m_total;
    QString m_statusLine;
    bool m_busy = false;
    bool m_hovering = false;
    ModelChip* m_chip = nullptr;
    ElidedLabel* m_preview = nullptr;
    ActivityIndicator* m_spinner = nullptr;
};

} // namespace parlane
