#pragma once
// The notice at the top of the context panel while an answer is being generated: "Génération en
// cours" and that the figures will be brought up to date at the end, over a hairline along which a
// streaming light runs. Read as one element.
#include <QWidget>

namespace parlane {

class GenerationNotice : public QWidget {
    Q_OBJECT

public:
    explicit GenerationNotice(QWidget* parent = nullptr);

    static QString title();   // "Génération en cours"
    static QString message(); // "Les mesures seront à jour à la fin de la réponse."
};

} // namespace parlane
