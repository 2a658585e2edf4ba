// The parameter window every legal map opens: the map year, the build with its gauge and grid, the preview.
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMap.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/forms/ui/BaseForm.h"

#include <functional>

class AppContext;
class FormButtonBar;
class LegalMapEntriesModel;
class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTableView;
class QToolButton;

// Contract:
// - Every activation asks the rights of the map's program in chapter "Mapas Legais" (family B): no row, or
//   ACEDER "N", closes the window and terminates the application without a message; IMPRIMIR "N" hides
//   "&Imprimir". A context without data modules reads the rights rows from the table instead of the
//   session's copy.
// - The first activation sets the year to the working year and locates the general parameters: when the
//   row REGISTO = 1 is missing it beeps, shows "Parâmetros Gerais Inexistentes ..." and prepares nothing
//   more; otherwise it deletes the user's rows of the three work tables (any map's), so the grid starts
//   empty. Later activations (returning from the preview) only repeat the rights check.
// - "&Imprimir" builds the map for the year shown: the red gauge beside "Cálculo" shows the percentage of
//   assets done and the grid the asset entries as they are made; the build's messages (a missing grouping
//   account, missing parameters, "Não foram encontrados bens para este Mapa") go to Dialogs with a beep, a
//   database error to Dialogs::error. After a build that wrote entries the grid shows the user's rows of
//   IMBMAPADET and the laid-out map opens in the preview, modal over this window.
// - The build runs on this thread; while it runs, user input is held back and the window repaints.
// - Modelo 32's window also asks the nature of the assets and the method (the installation's method first);
//   the map is built and printed for them.
class LegalMapWindow : public BaseForm
{
    Q_OBJECT
public:
    // terminate ends the application; by default the application's event loops are left.
    LegalMapWindow(LegalMap map, AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
                   std::function<void()> terminate = {});
    ~LegalMapWindow() override;

    LegalMap map() const { return m_map; }
    // The form's name, e.g. "TIMBF041" (also its object name).
    QString formName() const { return objectName(); }

    QSpinBox* yearEdit() const { return m_year; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* closeButton() const { return m_close; }
    QProgressBar* gauge() const { return m_gauge; }
    QTableView* grid() const { return m_grid; }
    // Modelo 32's choices (nullptr on the other maps) and the scope they make.
    QComboBox* natureEdit() const { return m_nature; }
    QComboBox* methodEdit() const { return m_method; }
    Modelo32Scope modelo32Scope() const;
    LegalMapEntriesModel* entries() const { return m_entries; }
    // Whether the first activation's set-up ran to its end (the work rows deleted).
    bool setUpDone() const { return m_setUpDone; }

    // "&Imprimir": build, then preview.
    void BotPrintClick();

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;

private:
    void showMessage(const QString& message);

    LegalMap m_map;
    AppContext& m_ctx;
    std::function<void()> m_terminate;
    FormRights m_rights;
    bool m_refused = false;
    bool m_setUpDone = false;
    bool m_building = false;

    FormButtonBar* m_buttons = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_close = nullptr;
    QSpinBox* m_year = nullptr;
    QComboBox* m_nature = nullptr;
    QComboBox* m_method = nullptr;
    QLabel* m_gaugeCaption = nullptr;
    QProgressBar* m_gauge = nullptr;
    QTableView* m_grid = nullptr;
    LegalMapEntriesModel* m_entries = nullptr;
};
