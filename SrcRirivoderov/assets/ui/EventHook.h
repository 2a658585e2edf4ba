// An event filter that runs a function: the asset forms' small key and mouse hooks on their widgets.
#pragma once

#include <QObject>
#include <functional>

// Runs a function for the events of the objects it is installed on; true swallows the event.
class EventHook : public QObject
{
public:
    EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook)
        : QObject(parent), m_hook(std::move(hook))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_hook(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_hook;
};
