// The colours every form uses, converted once from the original's Windows colour values.
#pragma once

#include <QColor>

namespace FormColors {

// A Windows colour value (blue, green, red from the high byte down) as a QColor.
constexpr QRgb fromWindowsColor(unsigned value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// 14994095: background of every form and panel, and the normal colour of a field's caption label.
inline QColor background()
{
    return QColor(fromWindowsColor(14994095));
}
// 8454143: caption label of the field that has the focus.
inline QColor focusedCaption()
{
    return QColor(fromWindowsColor(8454143));
}
// 8421631: warning background.
inline QColor warning()
{
    return QColor(fromWindowsColor(8421631));
}
// 15066597: fixed row and column of grids, and highlighted grid columns.
inline QColor gridFixed()
{
    return QColor(fromWindowsColor(15066597));
}

// 14461560: fixed row and column of a grid whose colours follow the focus, while it does not have it.
inline QColor gridFixedUnfocused()
{
    return QColor(fromWindowsColor(14461560));
}

} // namespace FormColors
