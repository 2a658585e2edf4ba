// "Seleccionar Scanner": a small list of the scanners found.
#include "SrcRirivoderov/assets/ui/ScannerChoiceDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

ScannerChoiceDialog::ScannerChoiceDialog(const QList<ScannerDevice>& devices, const QString& current,
                                         QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Seleccionar Scanner"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    for (const ScannerDevice& d : devices) {
        // Vendor and model are joined and trimmed, so a missing vendor leaves no leading space;
        // the device name follows in parentheses.
        const QString label = QStringList{d.vendor, d.model}.join(QLatin1Char(' ')).trimmed();
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(label, d.name), m_list);
        // The device name is stored in the item's data, so chosenDevice returns the name and not
        // the shown label.
        item->setData(Qt::UserRole, d.name);
        if (d.name == current)
            m_list->setCurrentItem(item);
    }
    // When the previous device is not in the list, the first row is selected; with an empty list
    // nothing is.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item, by double-click or Enter, accepts the dialog just as OK does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 220);
}

QString ScannerChoiceDialog::chosenDevice() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // No current item, as with an empty list, gives an empty name.
    return item ? item->data(Qt::UserRole).toString() : QString();
}
