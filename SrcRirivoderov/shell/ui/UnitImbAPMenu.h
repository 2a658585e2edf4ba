// The splash window shown while the main window is created.
#pragma once

#include <QWidget>

class TIMBAPMENU : public QWidget
{
    Q_OBJECT
public:
    explicit TIMBAPMENU(const QString& webAddress, QWidget* parent = nullptr);
};
