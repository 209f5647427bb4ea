/*
 * Gives GoogleTest a PrintTo overload for each of the text engine's values, found by
 * argument-dependent lookup, so a failed comparison shows kinds as numbers and texts in quotes;
 * the block printer hands its runs to the inline printer and calls itself for nested blocks.
 */
#pragma once
// Readable failure messages for the text engine's values.
#include "text/CodeToken.h"
#include "text/MDBlock.h"

#include <ostream>

namespace parlane {

inline void PrintTo(const CodeToken& token, std::ostream* out) {
    *out << "{" << static_cast<int>(token.kind) << " \"" << token.text.toStdString() << "\"}";
}

inline void PrintTo(const MDInline& value, std::ostream* out) {
    *out << "I" << static_cast<int>(value.kind) << "(\"" << value.text.toStdString() << "\"";
    if (!value.url.isEmpty()) {
        *out << " url=" << value.url.toStdString();
    }
    if (value.display) {
        *out << " display";
    }
    for (const MDInline& child : value.children) {
        *out << " ";
        // Recurses, so nested runs print inside their parent's parentheses.
        PrintTo(child, out);
    }
    *out << ")";
}

inline void PrintTo(const MDBlock& value, std::ostream* out) {
    *out << "B" << static_cast<int>(value.kind) << "(";
    for (const MDInline& run : value.inlines) {
        PrintTo(run, out);
        *out << " ";
    }
    if (value.language) {
        *out << "lang=" << value.language->toStdString() << " ";
    }
    *out << "\"" << value.text.toStdString() << "\"";
    for (const MDBlock& block : value.blocks) {
        *out << " ";
        PrintTo(block, out);
    }
    // The checkbox has three states: absent prints "item{", unchecked "item[ ]{" and checked
    // "item[x]{".
    for (const MDListItem& item : value.items) {
        *out << " item" << (item.checkbox ? (*item.checkbox ? "[x]" : "[ ]") : "") << "{";
        for (const MDBlock& block : item.blocks) {
            PrintTo(block, out);
        }
        *out << "}";
    }
    *out << ")";
}

} // namespace parlane
