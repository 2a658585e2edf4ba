// The asset selection criteria as command-line options (--code-from ... --disposed), shared by the commands
// that select assets: each option is the text a user would type into its field.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "platform/base/Expected.h"

#include <QCommandLineParser>
#include <QList>
#include <QStringList>

namespace CriteriaOptions {

// Adds the criteria's options to parser, their help naming the defaults of variant; the fields in without
// (the disposals map has no "Alienados") are not offered.
void add(QCommandLineParser& parser, SelectionVariant variant, const QList<SelectionField>& without = {});

// The names of the options add() offers (without the dashes), for a command that must refuse them.
QStringList names(const QList<SelectionField>& without = {});

// Leaves each given option's field with its text, in the fields' order, then checks all criteria at once.
// Fails with what to print on standard error: "--name: message" for a value that does not convert, else one
// line per fault of the check.
Expected<void> apply(const QCommandLineParser& parser, AssetSelection& selection,
                     const QList<SelectionField>& without = {});

} // namespace CriteriaOptions
