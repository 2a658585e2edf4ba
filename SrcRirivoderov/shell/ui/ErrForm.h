// The update error dialog: a cached change the database refused, and the user's retry, ignore or abort.
#pragma once

#include "platform/data/UpdateError.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTableWidget;

// Contract: HandleUpdateError shows the kind of change, the database's message and one grid line per data
// field (new value, old value, as text) modally and returns the answer for the data set:
// "&Repetir" → Retry (marked lines' texts become their fields' new values first), "&Ignorar" → Skip,
// "&Abortar" or closing the dialog → Abort. The grid is read only, so no line is marked by the user.
// One dialog is made per program and reused for every refused change.
class TUpdateErrorForm : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Erro de actualização no Servidor");

    explicit TUpdateErrorForm(QWidget* owner = nullptr);

    UpdateAction HandleUpdateError(DataSet& dataSet, UpdateError& error);

    QString kindText() const;
    QString messageText() const;
    QTableWidget* grid() const { return m_grid; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* ignoreButton() const { return m_ignore; }
    QPushButton* abortButton() const { return m_abort; }

private:
    // One grid line: the field it shows and whether its new value was edited.
    struct Line
    {
        int field = -1;
        bool edited = false;
    };

    void fill(const UpdateError& error);

    QLabel* m_kind = nullptr;
    QLabel* m_message = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_ignore = nullptr;
    QPushButton* m_abort = nullptr;
    QList<Line> m_lines;
    bool m_filling = false;
};

// The update-error handler of the data modules' cached sets: shows one TUpdateErrorForm, made now with owner
// as its parent, for every refused change. Once the dialog is gone (its owner closed) it answers Abort.
UpdateErrorHandler makeUpdateErrorHandler(QWidget* owner);
