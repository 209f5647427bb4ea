#pragma once
// The lock notice a settings pane shows in place of its content while no session is signed in
// (still checking at start-up, or signed out).
#include "design/EmptyStateView.h"

namespace parlane {

class SignedOutNotice : public EmptyStateView {
    Q_OBJECT

public:
    explicit SignedOutNotice(QWidget* parent = nullptr);
};

} // namespace parlane
