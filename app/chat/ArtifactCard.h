#pragma once
// The card of an artifact in an answer: its symbol, title and "Artefact · " with its language (or its
// type), and a chevron; a click anywhere opens the artifact. At most 420 px wide. Main thread only.
#include "design/CardFrame.h"
#include "models/MessagePart.h"

#include <QAbstractButton>

#include <functional>

namespace parlane {

class ArtifactCard : public CardFrame {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 420;

    ArtifactCard(const MessagePart::ArtifactRef& artifact, std::function<void(const QString&)> open,
                 QWidget* parent = nullptr);

    const MessagePart::ArtifactRef& artifact() const { return m_artifact; }
    void setArtifact(const MessagePart::ArtifactRef& artifact);
    void setOpen(std::function<void(const QString&)> open);
    QAbstractButton* button() const;

    // "Artefact · " followed by the language, or the type without one.
    static QString subtitle(const MessagePart::ArtifactRef& artifact);

private:
    class Button;

    MessagePart::ArtifactRef m_artifact;
    std::function<void(const QString&)> m_open;
    Button* m_button;
};

} // namespace parlane
