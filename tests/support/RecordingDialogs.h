// A Dialogs service for tests: records what a user would have seen and answers confirmations.
#pragma once

#include "platform/data/Dialogs.h"

#include <QStringList>

class RecordingDialogs : public Dialogs
{
public:
    void beep() override { ++beeps; }
    void information(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }
    bool confirm(const QString& text) override
    {
        confirmations << text;
        return answers.isEmpty() ? answer : answers.takeFirst();
    }

    int beeps = 0;
    QStringList messages;
    QStringList errors;
    QStringList confirmations;
    bool answer = true;
    QList<bool> answers; // answers to the next confirmations in turn; answer once they are used up
};
