#pragma once
// Provider: the names shown for the provider and route identifiers the server sends ("openai",
// "openrouter"…), and the providers the client knows by name.
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane::Provider {

// Upper-cases the first character of each white-space separated word and lower-cases the rest, by
// Unicode case mapping (no locale); nothing is trimmed. Also labels ids that no table names.
QString titleCased(const QString& text);

// "OpenAI", "Orchane AI (local)"…; "—" for an absent id; "Fournisseur inconnu" for "unknown" and
// "?", the records' stand-ins for a provider the server did not name; any other id title-cased.
// Matching is exact and case-sensitive: "OpenAI" is title-cased to "Openai".
QString displayName(const std::optional<QString>& providerId);

// Who served a request, as the server names it: a bare lower-case id ("anthropic", "ollama") becomes
// its display name; a name already written for people ("OpenRouter · Together") is kept. Each part
// between " · " is read on its own.
QString servedByLabel(const QString& servedBy);

// "OpenRouter", "Local (Orchane)", "Direct" (also for an absent route); any other id title-cased.
QString routeLabel(const std::optional<QString>& routeId);

// The provider ids with a fixed name, in display order: openai, anthropic, xai, openrouter, local.
// "tavily" has a display name but is not a provider one chooses. Built once, safe to reach from
// several threads.
const QStringList& known();

} // namespace parlane::Provider
