// "Seleccionar Scanner": a small list of the scanners found, to choose the source of later scans.
#pragma once

#include "platform/scanner/Scanner.h"

#include <QDialog>

class QListWidget;

class ScannerChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // current: the device chosen before, selected when it is in the list (else the first one).
    ScannerChoiceDialog(const QList<ScannerDevice>& devices, const QString& current,
                        QWidget* parent = nullptr);

    // The selected device's name; empty when the list is empty.
    QString chosenDevice() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};
