#pragma once
// Plain text on at most a given number of lines: it wraps at word boundaries (anywhere inside a word
// too long for a line), breaks at its own line breaks, and ends the last line with "…" when text is
// left over. Its height follows its width. Text from outside is safe here: it is never markup. What
// its cut loses is information unless the owner says it is prose (`setCut`), whose full text it then
// shows in the tooltip.
#include "design/DesignTokens.h"
#include "design/TextElision.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace parlane {

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = {}, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int maxLines() const { return m_maxLines; }
    // At least one line.
    void setMaxLines(int lines);
    // Where the text is cut on a single line; the last of several lines is always cut at its end.
    void setElideMode(Qt::TextElideMode mode);
    // Horizontal placement of each line: left (default), centre or right.
    void setAlignment(Qt::Alignment alignment);
    void setColorRole(ColorRole role);
    ColorRole colorRole() const { return m_colorRole; }
    // What cutting the text loses (information by default). A label of prose shows its whole text in
    // its tooltip while the text is cut.
    void setCut(TextCut cut);
    TextCut cut() const { return m_cut; }

    // The lines `text` takes in `font` at `width`: at most `maxLines`, the last one elided when text
    // is left over (a single line as `mode` says, the last of several at its end). What the label
    // draws; other views that wrap a short text use it too.
    static QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines,
                                    Qt::TextElideMode mode = Qt::ElideRight,
                                    TextCut cut = TextCut::information);

    // The height of a label showing `text` in `font` at `width` on at most `maxLines` lines, without a
    // label: for lists that measure rows they have not made. Latin text clearly shorter or longer
    // than a two-line label's width is settled from its characters' advances without shaping;
    // `singleLineWidth` (may be null) keeps the text's shaped width once measured.
    static int heightFor(const QString& text, const QFont& font, int width, int maxLines,
                         std::optional<qreal>* singleLineWidth = nullptr);

    // The lines drawn at `width`, the last one elided when text is left over. An empty text is one
    // empty line: the label keeps its height.
    QStringList lines(int width) const;
    // Whether some of the text is not shown at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void textChanged();
    // The tooltip of a label of prose: its whole text while it is cut, nothing otherwise.
    void refreshToolTip();
    // How many lines the text takes at `width`, without laying it out when its one-line width
    // settles it.
    int lineCount(int width) const;
    // The same for any text; `singleLineWidth` (may be null) holds the one-line width once measured.
    // With `estimate`, a two-line count clear from the characters' advances is taken without shaping.
    static int lineCountFor(const QString& text, const QFont& font, int width, int maxLines,
                            Qt::TextElideMode mode, std::optional<qreal>* singleLineWidth = nullptr,
                            bool estimate = false);

    // The text's width on one line (its trailing blanks left out), or -1 when it holds a line break;
    // measured on first use, forgotten when the text or the font changes.
    mutable std::optional<qreal> m_singleLineWidth;

    QString m_text;
    int m_maxLines = 1;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    ColorRole m_colorRole = ColorRole::text;
    TextCut m_cut = TextCut::information;
};

} // namespace parlane
