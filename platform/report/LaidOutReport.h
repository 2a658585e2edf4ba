// A report laid out once into pages of primitives; every renderer and exporter reads this.
#pragma once

#include "platform/report/LaidOutPage.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PrimitiveStyle.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

struct LaidOutReport
{
    QString title;
    PageSetup page;
    QString localeName;
    std::vector<LaidOutPage> pages;
    std::vector<PrimitiveStyle> styles;
    QStringList names;          // item names referred to by primitives
    std::vector<QImage> images; // pictures referred to by primitives

    int pageCount() const { return int(pages.size()); }
    const PrimitiveStyle& styleOf(const PagePrimitive& p) const { return styles[p.style]; }
    QString nameOf(const PagePrimitive& p) const { return p.name < 0 ? QString() : names.at(p.name); }
    // All texts of one page in print order (bands top to bottom, items in their order), one per line.
    QStringList pageTexts(int pageIndex) const;
};
