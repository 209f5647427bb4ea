#pragma once
// Helpers of the Arena record tests: JSON literals and readable failures.
#include "models/JSONValue.h"
#include "support/QStringPrinter.h"

#include <QString>
#include <gtest/gtest.h>

#include <ostream>

namespace parlane::test {

inline JSONValue json(const char* text) {
    const std::optional<JSONValue> value = JSONValue::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(JSONValue());
}

} // namespace parlane::test
