#pragma once
// One line of a research run's sources: its number ("[3]", right-aligned in 30 px so the numbers of a
// list line up), its title as a link when its address may be opened (else plain text saying why it
// cannot be), the address itself on a second line (selectable, shortened in the middle), and the state
// pill: "échec", "lue", "n indice(s)" or "non lue". The row paints its number, title and pill itself and
// has one child, the address, so a new state repaints the row without laying anything out again; its
// height is fixed. A link opens only through `LinkOpener` (a click on the title, or Return while the row
// has the focus); titles and addresses are plain text. Main thread only.
#include "design/DesignTokens.h"
#include "models/ResearchSource.h"

#include <QStaticText>
#include <QWidget>

class QLineEdit;

namespace parlane {

class ResearchSourceRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int numberWidth = 30;
    static constexpr int gap = 8;

    // The state pill of a source: its text and colour.
    struct Pill {
        QString text;
        ColorRole color = ColorRole::text2;
        bool operator==(const Pill&) const = default;
    };
    static Pill pillFor(const ResearchSource& source);
    // The tooltip of a title that cannot be opened.
    static QString refusedLinkToolTip();
    // The height of every row.
    static int rowHeight();

    explicit ResearchSourceRow(const ResearchSource& source, QWidget* parent = nullptr);

    const ResearchSource& source() const { return m_source; }
    // Shows `source`; nothing happens when it equals the one shown.
    void setSource(const ResearchSource& source);

    // What the row shows, for tests.
    QString titleText() const;
    // The title's tooltip as given (the address, or why it cannot be opened).
    QString titleToolTip() const;
    bool isLink() const { return m_link.has_value(); }
    // Where the title is drawn.
    QRect titleRect() const;
    QLineEdit* addressLabel() const;
    const Pill& pill() const { return m_pill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Address;

    void apply();
    void placeAddress();
    int pillWidth() const;
    void openLink() const;

    ResearchSource m_source;
    std::optional<QUrl> m_link;
    Pill m_pill;
    Address* m_address;
    // The title as laid out for the width it had last.
    QStaticText m_title;
    int m_elidedWidth = -1;
    // The whole title's width, measured once per title (negative: not yet).
    mutable int m_titleAdvance = -1;
    bool m_pressed = false;
};

} // namespace parlane
