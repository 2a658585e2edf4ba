// What the asset card gives its detail pages (movements, history, cost centres) and its photograph panel.
#pragma once

#include <QString>

class AppContext;
class BaseForm;
class DataSet;

// The card (TIMBF021) implements this; each page is built with it and registers its fields with form().
class AssetCardHost
{
public:
    virtual ~AssetCardHost() = default;

    // The form the page's fields belong to (field enter/leave handling, lookups, dialogs, status bar).
    virtual BaseForm& form() = 0;
    virtual AppContext& context() = 0;

    // CODIGO of the asset the card shows; 0 when there is none.
    virtual int currentAsset() const = 0;
    // The master set (DTFILES.IMOBMAS), positioned on the current asset.
    virtual DataSet& master() = 0;
    // IMBPARGER.DIFPERC and PATHFOTO as read when the card opened.
    virtual double difPerc() const = 0;
    virtual QString photoFolder() const = 0;

    // The user's rights on "Abertura de Bens": INSERIR, ELIMINAR, SCANNER.
    virtual bool mayInsert() const = 0;
    virtual bool mayDelete() const = 0;
    virtual bool mayScan() const = 0;
    // Whether the host only shows the asset (the inquiry): it grants none of the three rights above, the
    // pages and the photograph panel offer no command that writes, and the history list takes the inquiry's
    // columns.
    virtual bool readOnly() const { return false; }

    // Shows a page of the notebook (0 to 4).
    virtual void showPage(int index) = 0;
    // After a recalculation: re-reads the master set, locates the current asset again and refreshes the
    // value and date panels (the pending edits of the master are dropped with the re-read).
    virtual void masterChanged() = 0;
    // Applies the master set's cached updates (the photograph's NOMEFOTO with the pending record); false
    // when the write was refused (the update error handling has then run).
    virtual bool applyMaster() = 0;
};
