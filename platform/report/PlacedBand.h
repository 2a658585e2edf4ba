// One printing of a band on a page: which band, where, and the range of its primitives.
#pragma once

#include "platform/report/BandKind.h"

#include <QString>

struct PlacedBand
{
    BandKind kind = BandKind::Detail;
    int groupLevel = -1; // group bands: index of the group, outermost 0
    int subDetail = -1;  // sub-detail bands: index of the sub-detail
    QString name;
    double yMm = 0; // top on the page
    double heightMm = 0;
    int firstPrimitive = 0; // primitives [firstPrimitive, firstPrimitive + primitiveCount) of the page
    int primitiveCount = 0;
};
