#pragma once
// Maker: how a model's route, its maker slug and the maker's display name follow from a model id and
// its provider, for models whose record leaves them out and for ids that are not in the catalogue.
// Pure functions, safe from any thread.
#include <QHash>
#include <QString>

#include <optional>

namespace parlane::Maker {

// "openrouter", "local" or "direct". An explicit provider of "openrouter" or "local" counts before the
// id's prefix ("or:", "local:"), openrouter before local.
QString route(const QString& modelId, const std::optional<QString>& provider);

// The maker's slug: "local" for local ids; the OpenRouter vendor (lower-cased, "~" removed, aliases
// resolved) for "or:" ids; else a provider that names a maker; else a guess from the id's prefix.
QString creator(const QString& modelId, const std::optional<QString>& provider);

// The maker's display name: a known slug's name, else the slug with its first character upper-cased.
QString displayName(const QString& slug);

// OpenRouter vendor slug → maker slug. Built once on first use; the one-time initialisation is safe
// when several threads reach it together.
const QHash<QString, QString>& aliases();

} // namespace parlane::Maker
