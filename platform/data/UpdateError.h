// A cached change the database refused: what the update-error handler is shown and the answer it gives.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class DataSet;

// The kind of cached change being written.
enum class UpdateKind
{
    Modified,
    Inserted,
    Deleted
};

// The handler's answer for one failing change.
enum class UpdateAction
{
    Retry, // run the statement again, with the edited new values written back first
    Skip,  // leave the change in the cache and go on with the next one
    Abort  // roll the whole apply back; the cache stays as it was before the apply
};

// "Modified", "Inserted" or "Deleted": the text the update error dialog shows for the kind.
inline QString updateKindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modified:
        return QStringLiteral("Modified");
    case UpdateKind::Inserted:
        return QStringLiteral("Inserted");
    case UpdateKind::Deleted:
        return QStringLiteral("Deleted");
    }
    return {};
}

// A value as the dialog shows it: an empty value is empty text.
inline QString updateValueText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// One data field of the failing row. An inserted row has no old values, a deleted row no new values.
struct UpdateErrorField
{
    QString name;
    QVariant newValue;
    QVariant oldValue;
    bool edited = false; // set when the handler changed newValue; only edited fields are written back

    void setNewValue(const QVariant& value)
    {
        newValue = value;
        edited = true;
    }
};

struct UpdateError
{
    UpdateKind kind = UpdateKind::Modified;
    QString message;                // the database's error text
    QList<UpdateErrorField> fields; // every data field of the data set, in field order

    QString kindText() const { return updateKindText(kind); }

    // Field by column name (case-insensitive); nullptr when the data set has no such field.
    UpdateErrorField* field(const QString& name)
    {
        for (UpdateErrorField& f : fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        }
        return nullptr;
    }
};

// Asked once per failing change while a data set applies its cache. The handler may edit new values
// (UpdateErrorField::setNewValue) before answering Retry.
using UpdateErrorHandler = std::function<UpdateAction(DataSet& dataSet, UpdateError& error)>;
