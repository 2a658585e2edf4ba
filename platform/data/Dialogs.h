// Messages, confirmations and beeps as a service, so the core and tests need no message boxes.
#pragma once

#include <QString>

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual void beep() = 0;
    // The standard information box.
    virtual void information(const QString& text) = 0;
    // The application's standard error message.
    virtual void error(const QString& text) = 0;
    // A Yes/No confirmation; true for Yes.
    virtual bool confirm(const QString& text) = 0;
};
