// The search window "Localizar".
#include "platform/forms/ui/LookupDialog.h"

#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

// The window takes the form background colour, with a grid over the setup's data set and OK/Cancel
// buttons below it.
LookupDialog::LookupDialog(const LookupSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(caption());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColors::background());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    m_grid = new DataGrid(setup.dataSet, this);
    m_grid->setObjectName(QStringLiteral("LookupGrid"));
    // An empty list leaves the grid with the columns its model already has.
    if (!setup.columns.isEmpty())
        m_grid->setColumns(setup.columns);
    layout->addWidget(m_grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a row accepts, the same as OK.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(520, 360);
}

QString LookupDialog::keyText() const
{
    // With no data set the key is a null QVariant, and a null key gives empty text rather than
    // what toString makes of it.
    const QVariant key = m_setup.dataSet ? m_setup.dataSet->value(m_setup.keyField) : QVariant();
    return key.isNull() ? QString() : key.toString();
}
