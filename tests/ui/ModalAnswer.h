// Answers modal dialogs in widget tests: acts on each dialog of a type that becomes the active modal window.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

// While it lives, polls every 10 ms for a visible modal dialog of type T and runs act on it; act must close
// the dialog (or the next poll acts on it again). answered() counts the dialogs it acted on.
template <class T> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_acting)
                return;
            m_acting = true;
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog);
            ++m_answered;
            m_act(*dialog);
            m_acting = false;
        });
        m_timer.start();
    }

    int answered() const { return m_answered; }

private:
    std::function<void(T&)> m_act;
    QTimer m_timer;
    int m_answered = 0;
    bool m_acting = false;
};
