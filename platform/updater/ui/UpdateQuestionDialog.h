// The question whether to install a new version: the versions, the news text, Sim/Não.
#pragma once

#include "platform/updater/UpdateDialogs.h"

#include <QDialog>

class UpdateQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateQuestionDialog(const UpdateOffer& offer, QWidget* parent = nullptr);
};
