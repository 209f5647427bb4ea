#pragma once
// One line of a research run's sources: its number ("[3]", right-aligned in 30 px so the numbers of a
// list line up), its title as a link when its address may be opened (else plain text saying why it
// cannot be), the address itself on a second line (selectable, shortened in the middle), and the state
// pill: "échec", "lue", "n indice(s)" or "non lue". `setSource` updates the row in place. Links open
// only through `LinkOpener`; titles and addresses are plain text. Main thread only.
#include "design/DesignTokens.h"
#include "models/ResearchSource.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace parlane {

class StatusPill;

class ResearchSourceRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int numberWidth = 30;

    // The state pill of a source: its text and colour.
    struct Pill {
        QString text;
        ColorRole color = ColorRole::text2;
        bool operator==(const Pill&) const = default;
    };
    static Pill pillFor(const ResearchSource& source);
    // The tooltip of a title that cannot be opened.
    static QString refusedLinkToolTip();

    explicit ResearchSourceRow(const ResearchSource& source, QWidget* parent = nullptr);

    const ResearchSource& source() const { return m_source; }
    // Shows `source`; nothing happens when it equals the one shown.
    void setSource(const ResearchSource& source);

    // The parts, for tests.
    QAbstractButton* titleButton() const;
    QLabel* addressLabel() const;
    StatusPill* pill() const { return m_pill; }
    // Whether the title opens a link.
    bool isLink() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Title;
    class Address;

    void apply(bool force);

    ResearchSource m_source;
    Title* m_title;
    Address* m_address;
    StatusPill* m_pill = nullptr;
    Pill m_pillShown;
    QHBoxLayout* m_row;
};

} // namespace parlane
