// The result of a fallible call: its value, or the Portuguese message a user is shown when it failed.
// A small stand-in for C++23's std::expected<T, QString>, with the same names for what it offers.
#pragma once

#include <QString>
#include <optional>
#include <utility>

// The failure side: built with unexpected("...") and converted to any Expected<T>.
struct Unexpected
{
    QString message;
};

inline Unexpected unexpected(QString message)
{
    return Unexpected{std::move(message)};
}

template <class T> class [[nodiscard]] Expected
{
public:
    Expected(T value) : m_value(std::move(value)) {}
    Expected(Unexpected failure) : m_error(std::move(failure.message)) {}

    bool has_value() const { return m_value.has_value(); }
    explicit operator bool() const { return has_value(); }

    // The value; only when has_value().
    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    template <class U> T value_or(U&& fallback) const
    {
        return m_value ? *m_value : T(std::forward<U>(fallback));
    }

    // The message; empty when has_value().
    const QString& error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// A call that gives nothing back but may fail.
template <> class [[nodiscard]] Expected<void>
{
public:
    Expected() = default;
    Expected(Unexpected failure) : m_failed(true), m_error(std::move(failure.message)) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};
