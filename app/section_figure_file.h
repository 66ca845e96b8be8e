// The section view's figure saved as a picture: PNG (at twice the view's pixels), SVG
// or PDF (drawn, so any size prints sharp), chosen by the file name's extension.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <optional>

#include "display/qt_section_figure.h"

namespace quilmar {

enum class FigureFormat { Png, Svg, Pdf };

// By the extension, in any case; nothing for another one.
std::optional<FigureFormat> FigureFormatOf(const QString& path);

// Writes the figure as it would fill a view of `size` with `font`. The file is replaced
// only once complete; false when it cannot be written.
bool WriteSectionFigure(const QString& path, FigureFormat format, QSize size, const QFont& font,
                        const SectionGridView& section, const SectionShading& shading,
                        const SectionFigureOptions& options);

}  // namespace quilmar
