#pragma once
// Lenses of an answer (signed in only), answered from devserver/data/conversations:
//   GET    /api/lens?messageId=… → {"kinds":[…],"lenses":[…]} ("msg_bad": a JSON array)
//   DELETE /api/lens?id=…        → 204
#include "DataFiles.h"
#include "DevArea.h"

namespace devserver {

class LensArea final : public DevArea {
public:
    LensArea();
    void install(Routes& routes) override;

private:
    const DataFiles m_data;
};

} // namespace devserver
