#pragma once
// A row of widgets with a text among them, its tail: the tail stands between the row's leading and
// trailing widgets while it keeps its least width there (and, a label, its words on its lines), and
// goes on a line of its own under them otherwise, so that a narrow window wraps the text rather than
// squeeze it to a letter a line or cut it. Which of the two follows the width the row is given, and
// its height follows the arrangement. Main thread only.
#include <QWidget>

class QHBoxLayout;

namespace parlane {

class TailRow : public QWidget {
    Q_OBJECT

public:
    explicit TailRow(int spacing, QWidget* parent = nullptr);

    // Where the widgets before the tail go, and those after it, left to right.
    QHBoxLayout* head() const;
    QHBoxLayout* end() const;
    // The text, `least` pixels wide at least beside the widgets; under them it is aligned as `under`
    // says.
    void setTail(QWidget* tail, int least, Qt::Alignment under);
    // Whether the tail goes under the row's widgets at `width`.
    bool tailUnderAt(int width) const;

private:
    class Layout;
    Layout* m_layout;
};

} // namespace parlane
