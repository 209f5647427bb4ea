#pragma once
// The composer fixture with the command data of the devserver's variants: seven prompts (with and
// without variables), four presets, and the tools web_search, python, fetch_page and an unknown one.
#include "ComposerFixture.h"

#include "DevData.h"
#include "catalog/CatalogStore.h"

namespace parlane::test {

class ComposerCommandsFixture : public ComposerFixture {
protected:
    void useCommandData(const char* settings = "variants/settings-composer-tools.json") {
        server.state().script("/api/prompts", devserver::DevData::answer("variants/prompts-composer.json"),
                              -1);
        useSettings(settings);
        bool prompts = false;
        environment->catalog().refreshPrompts(&context, [&] { prompts = true; });
        ASSERT_TRUE(waitFor([&] { return prompts; }));
    }
    void useSettings(const char* settings) {
        server.state().unscript("/api/settings");
        server.state().script("/api/settings", devserver::DevData::answer(settings), -1);
        bool done = false;
        environment->catalog().refreshSettings(&context, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    CatalogStore& catalog() { return environment->catalog(); }
};

} // namespace parlane::test
