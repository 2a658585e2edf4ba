// Dialogs on the terminal: messages to standard error, confirmations answered on standard input.
#pragma once

#include "platform/data/Dialogs.h"

class ConsoleDialogs : public Dialogs
{
public:
    explicit ConsoleDialogs(bool assumeYes = false) : m_assumeYes(assumeYes) {}
    void beep() override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    bool m_assumeYes;
};
