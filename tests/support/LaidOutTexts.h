// Reading a laid-out report back in tests: the texts of a page's bands, a named item, each sub-detail line.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QStringList>
#include <vector>

// The texts of a page's bands of one kind, in order.
inline QStringList texts(const LaidOutReport& r, int page, BandKind kind)
{
    QStringList l;
    const LaidOutPage& p = r.pages.at(size_t(page));
    for (const PlacedBand& b : p.bands)
        if (b.kind == kind)
            for (int i = 0; i < b.primitiveCount; ++i) {
                const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                if (prim.isText() && !prim.text.isEmpty())
                    l << prim.text;
            }
    return l;
}

// The named item on a page; null when it is not there.
inline const PagePrimitive* named(const LaidOutReport& r, int page, const QString& name)
{
    for (const PagePrimitive& p : r.pages.at(size_t(page)).primitives)
        if (r.nameOf(p) == name)
            return &p;
    return nullptr;
}

// The text of the named item on a page; empty when it is not there.
inline QString textOf(const LaidOutReport& r, int page, const QString& name)
{
    const PagePrimitive* p = named(r, page, name);
    return p ? p->text : QString();
}

// Each sub-detail line's texts.
inline std::vector<QStringList> detailLines(const LaidOutReport& r)
{
    std::vector<QStringList> out;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands) {
            if (b.kind != BandKind::SubDetail)
                continue;
            QStringList l;
            for (int i = 0; i < b.primitiveCount; ++i)
                if (!p.primitives[size_t(b.firstPrimitive + i)].text.isEmpty())
                    l << p.primitives[size_t(b.firstPrimitive + i)].text;
            out.push_back(l);
        }
    return out;
}
