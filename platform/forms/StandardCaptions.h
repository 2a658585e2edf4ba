// Captions and hints of the standard toolbar buttons and of the navigator, the same in every form.
#pragma once

#include <QString>

// The standard buttons of a form's toolbar.
enum class StandardButton
{
    Insert, // "&Inserir": start a new row
    Cancel, // "&Cancelar": abandon the pending new row or change
    Delete, // "&Eliminar": delete the current row after confirmation
    Print,  // "Im&primir": preview the form's report
    Close   // "&Terminar": close the form
};

// The navigator's buttons.
enum class NavigatorButton
{
    First,
    Prior,
    Next,
    Last
};

inline QString standardCaption(StandardButton b)
{
    switch (b) {
    case StandardButton::Insert:
        return QStringLiteral("&Inserir");
    case StandardButton::Cancel:
        return QStringLiteral("&Cancelar");
    case StandardButton::Delete:
        return QStringLiteral("&Eliminar");
    case StandardButton::Print:
        return QStringLiteral("Im&primir");
    case StandardButton::Close:
        return QStringLiteral("&Terminar");
    }
    return {};
}

inline QString standardHint(StandardButton b)
{
    switch (b) {
    case StandardButton::Insert:
        return QStringLiteral("Inserir");
    case StandardButton::Cancel:
        return QStringLiteral("Cancelar");
    case StandardButton::Delete:
        return QStringLiteral("Eliminar");
    case StandardButton::Print:
        return QStringLiteral("Imprimir");
    case StandardButton::Close:
        return QStringLiteral("Terminar");
    }
    return {};
}

inline QString navigatorHint(NavigatorButton b)
{
    switch (b) {
    case NavigatorButton::First:
        return QStringLiteral("Primeiro Registo");
    case NavigatorButton::Prior:
        return QStringLiteral("Registo Anterior");
    case NavigatorButton::Next:
        return QStringLiteral("Próximo Registo");
    case NavigatorButton::Last:
        return QStringLiteral("Último Registo");
    }
    return {};
}
