// The asset selection criteria as fields on a form: captions, hints, lookups, checks on leaving, and the
// master asset set's query rewritten from them.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "platform/base/Expected.h"
#include "platform/forms/FieldCheck.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <memory>

class AppContext;
class BaseForm;
class DataSet;
class QLabel;
class QLineEdit;

// Contract:
// - The fields are registered with the host form, so they take part in its Enter-as-Tab, caption painting,
//   hints and leave handling (only while the host's events are enabled).
// - Leaving a field goes through the selection's field checks: a conversion error goes to the error display
//   and keeps the stored criterion; a reversed range beeps and returns to its "from" field without running
//   the query; a bad flag beeps and keeps the focus; a completed range or flag runs the query.
// - The query is built from the stored criteria and the selection's ordering; it replaces the master set's
//   statement, then the master and its detail sets are opened again.
class AssetSelectionPanel : public QWidget
{
    Q_OBJECT
public:
    // master: the shared asset set whose query the criteria rewrite; details: the sets opened after it.
    AssetSelectionPanel(BaseForm& host, AppContext& ctx, AssetSelection& selection, DataSet* master,
                        QList<DataSet*> details, QWidget* parent = nullptr);
    ~AssetSelectionPanel() override;

    AssetSelection& selection() const { return m_selection; }
    QLineEdit* field(SelectionField f) const { return m_fields.value(f); }
    QLabel* caption(SelectionField f) const { return m_captions.value(f); }
    QLineEdit* firstField() const { return field(SelectionField::CodigoFrom); }

    // The variant's defaults into the criteria and the fields.
    void applyDefaults();
    // The fields show the stored criteria.
    void showCriteria();
    // Every field empty (dates "  /  /    "); the criteria are kept.
    void clearFields();

    // Rewrites the master set's query from the criteria and opens it and its details again.
    Expected<void> runQuery();
    // Runs the query, showing a failure on the error display.
    void runQueryShown();

    // Opens a field's lookup list (Ins; Ctrl+Ins gives the asset numbers by designation).
    void openLookup(SelectionField f, bool alphabetic = false);

    // The width the longest of the fields' hints takes in the panel's font.
    int widestHint() const { return m_widestHint; }

signals:
    void queryRan();

private:
    struct Lists;
    QLineEdit* addRange(int row, SelectionField from, SelectionField to, int width, const QString& hint);
    void addFlag(int row, SelectionField f, const QString& hint);
    LeaveStep leave(SelectionField f);

    BaseForm& m_host;
    AppContext& m_ctx;
    AssetSelection& m_selection;
    DataSet* m_master;
    QList<DataSet*> m_details;
    std::unique_ptr<Lists> m_lists;
    QMap<SelectionField, QLineEdit*> m_fields;
    QMap<SelectionField, QLabel*> m_captions;
    int m_widestHint = 0;
};
