#pragma once
// The project colour picker: "Aucune couleur" then one swatch per palette colour, in a row. It writes
// absent or exactly a palette text; a colour from elsewhere (another case, another colour) selects
// nothing and is kept until the owner picks one. It holds no state beyond the bound colour.
#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QToolButton;

namespace parlane {

class ProjectColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit ProjectColorPicker(QWidget* parent = nullptr);

    std::optional<QString> color() const { return m_color; }
    // Shows `color` without announcing it.
    void setColor(const std::optional<QString>& color);

    // The "Aucune couleur" button, then the eight swatches in palette order.
    const QList<QToolButton*>& buttons() const { return m_buttons; }

    // How a project colour is drawn: its colour when it is six hexadecimal digits, else the accent.
    static QColor displayColor(const std::optional<QString>& color);

signals:
    // The owner picked `color` (absent for "Aucune couleur").
    void colorPicked(const std::optional<QString>& color);

private:
    void pick(const std::optional<QString>& color);
    void updateChecks();

    std::optional<QString> m_color;
    QList<QToolButton*> m_buttons;
};

} // namespace parlane
