#pragma once
// The model the server's route suggestion picked for the draft being written, offered in a small pill
// above the composer's text: "Modèle suggéré", the model as a chip (a click adopts it; its tooltip
// gives the server's reason and basis) and a button that dismisses the offer. Holds no state: the
// composer shows it for the chat's current suggestion and passes the two actions.
#include "models/AIModel.h"
#include "models/RouteSuggestion.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace parlane {

class FloatSurface;
class IconButton;
class ModelChip;

class SuggestionPill : public QWidget {
    Q_OBJECT

public:
    static constexpr int pillHeight = 30;

    SuggestionPill(std::function<void()> use, std::function<void()> dismiss, QWidget* parent = nullptr);

    // Shows `model` for `suggestion`.
    void setSuggestion(const AIModel& model, const RouteSuggestion& suggestion);

    // The decision's reason and the suggestion's basis, those present, separated by an empty line.
    static QString helpText(const RouteSuggestion& suggestion);

    QAbstractButton* useButton() const { return m_use; }
    IconButton* dismissButton() const { return m_dismiss; }
    ModelChip* chip() const { return m_chip; }

private:
    FloatSurface* m_surface;
    QAbstractButton* m_use;
    ModelChip* m_chip;
    IconButton* m_dismiss;
};

} // namespace parlane
