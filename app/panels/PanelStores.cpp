#include "panels/PanelStores.h"

#include "panels/ContextInspectorModel.h"

namespace parlane {

PanelStores::PanelStores(QObject* parent)
    : QObject(parent)
    , m_inspector(new ContextInspectorModel(this)) {}

} // namespace parlane
