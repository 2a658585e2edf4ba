// The floor of a report written as PDF: the same pages drawn with QPdfWriter directly, one call per text,
// line or box, in one font, without the report engine's layout, styles or glyph handling.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct LaidOutReport;

namespace bench {

// Writes pages (each a list of text lines, top to bottom) as A4 landscape at 600 dpi in a 5.5-point font.
// Returns false when the file cannot be written.
bool writePlainPdf(const QString& path, const std::vector<QStringList>& pages);

// Writes the report's pages the same way: every text (vertical and stacked ones too) with one drawText at
// its place, every line with drawLine, every box with drawRect; images left out.
bool writePlainPdf(const QString& path, const LaidOutReport& report);

} // namespace bench
