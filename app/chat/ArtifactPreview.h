#pragma once
// The preview of an artifact above its source, chosen by its kind: an SVG drawing, rendered Markdown, a
// JSON outline, a CSV/TSV table, a formula, or a notice for web kinds that need a browser. Code and
// plain text have none. SVG written by the model is untrusted: over 2 MB it is not decoded, and the
// picture is rendered once into a bounded image.
#include "models/Artifact.h"

#include <QString>

class QWidget;

namespace parlane {

namespace ArtifactPreview {

enum class Kind { svg, markdown, json, table, formula, notice, none };

constexpr qsizetype svgByteLimit = 2 * 1024 * 1024;
constexpr int imageHeight = 320;
constexpr int rowLimit = 200;

// The first rule that matches: type "svg"; "markdown" (or language md/markdown); json; csv/tsv;
// latex/tex (or type latex/math); html/react/mermaid (the notice); else none. Types compare exactly,
// languages (the type when there is none) in lower case.
Kind kindOf(const Artifact& artifact);
// A formula as the Markdown renderer takes it: unchanged when it already has "$", "\[" or a LaTeX
// document; else wrapped in "$$" lines.
QString formulaMarkdown(const QString& content);
// "Aperçu vivant non disponible dans l'app : …"
QString noticeText();

// The preview widget (in its card), or null when the kind has none or the content does not decode.
QWidget* make(const Artifact& artifact, const QString& content, qreal fontSize, QWidget* parent);

} // namespace ArtifactPreview

} // namespace parlane
