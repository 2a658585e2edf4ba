// The toolbar panel of a form: standard buttons with their captions and hints, and room for a navigator.
#pragma once

#include "platform/forms/StandardCaptions.h"

#include <QMap>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// Contract: the buttons never take the focus, so pressing one does not leave the field being edited
// (Cancelar is how the user gets out of a field with an invalid value). Each caption carries its
// accelerator letter (Alt+I for "&Inserir").
class FormButtonBar : public QWidget
{
    Q_OBJECT
public:
    explicit FormButtonBar(QWidget* parent = nullptr);

    // Adds a standard button at the end of the row.
    QToolButton* addButton(StandardButton which);
    // A button of the form's own, with its caption and hint.
    QToolButton* addCustomButton(const QString& caption, const QString& hint);
    // A widget at the end of the row (the navigator).
    void addWidget(QWidget* widget);
    // The standard button, nullptr when it was not added.
    QToolButton* button(StandardButton which) const { return m_buttons.value(which); }

private:
    QHBoxLayout* m_layout;
    QMap<StandardButton, QToolButton*> m_buttons;
};
