#pragma once
// A display formula as a block of its own: the formula image tinted in the primary text colour,
// centred in the available width, or scrolling sideways when it is wider (never scaled down), with a
// "Copier le LaTeX" context menu. A formula that cannot be rendered shows its source instead, in
// monospaced secondary text, selectable, without that menu.
#include "rendering/RenderedMath.h"
#include "rendering/TranscriptFontSizeKey.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace parlane {

class MathBlockView : public QWidget {
    Q_OBJECT

public:
    // Display formulas are drawn larger than the text around them; a failed one's source smaller.
    static constexpr double kFormulaScale = 1.15;
    static constexpr double kSourceScale = 0.92;
    // Space above and below the formula.
    static constexpr int kPadding = 4;

    // `fontSize` is the transcript font size the screen hands down.
    explicit MathBlockView(const QString& tex, double fontSize = TranscriptFontSizeKey::defaultValue,
                           QWidget* parent = nullptr);

    const QString& tex() const { return m_tex; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize);
    // The rendered formula, none when the source is shown instead.
    const std::optional<RenderedMath>& formula() const { return m_formula; }
    // Whether the formula is wider than the view and scrolls.
    bool isScrolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void applyColors();
    void copyLaTeX();
    int scrollBarHeight() const;

    QString m_tex;
    double m_fontSize;
    std::optional<RenderedMath> m_formula;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    QLabel* m_source = nullptr;
};

} // namespace parlane
