#pragma once
// A row of exclusive choices (a period, a quality, a theme): chip-styled segments of which exactly
// one is checked once the first is added. The checked segment is the row's one stop in the Tab chain;
// the arrow keys (and Home, End) move the choice to the next segment and the focus with it, wrapping at
// both ends, as a group of radio buttons does. Assistive technologies read the row as a group named by
// its accessible name and each segment as a radio button with its label. Each segment carries a key,
// the value the caller stores. Main thread only.
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace parlane {

class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 4;

    // `accessibleName` names the whole group (its visible label, if any, stands elsewhere or is hidden).
    explicit SegmentedControl(const QString& accessibleName, QWidget* parent = nullptr);

    // Appends a segment; the first one added becomes the checked one (without currentIndexChanged).
    void addSegment(const QString& key, const QString& label);
    // Relabels the segment at `index` (a count that changed); out of range changes nothing.
    void setSegmentLabel(int index, const QString& label);
    int count() const;

    // The checked segment; −1 only while there is none.
    int currentIndex() const;
    QString currentKey() const;
    // Checks the segment at `index` (or of `key`); an index out of range or an unknown key changes nothing.
    void setCurrentIndex(int index);
    void setCurrentKey(const QString& key);
    int indexOf(const QString& key) const;

    // The segment at `index` (null out of range), for tests and focus chains.
    QAbstractButton* segment(int index) const;

signals:
    // The checked segment changed, by the user or through setCurrentIndex / setCurrentKey.
    void currentIndexChanged(int index);

private:
    class Segment;
    friend class Segment;

    // Checks the segment `offset` places away from the checked one (wrapping) and focuses it.
    void step(int offset);
    void selectAndFocus(int index);
    void checkedChanged();

    QButtonGroup* m_group;
    QHBoxLayout* m_row;
    QList<Segment*> m_segments;
    QStringList m_keys;
    int m_current = -1;
};

} // namespace parlane
